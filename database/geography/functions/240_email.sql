-- The database mail queue: a queued mail and its attachments. recipientaddress holds every
-- address; recipient_to, recipient_cc and recipient_bcc, when given, say which header (if any)
-- each one belongs to.

create or replace function dbo.stored_iae_tblsmtpmail(
  tipo varchar(1), seq integer, sendername varchar(1000), senderaddress varchar(1000),
  recipientname varchar(1000), recipientaddress varchar(1000), subject varchar(200), body varchar(8000),
  mailserver varchar(100), attach varchar(255), out ret_seq integer,
  recipient_to varchar(1000) default null, recipient_cc varchar(1000) default null,
  recipient_bcc varchar(1000) default null)
language plpgsql as $$
begin
  if stored_iae_tblsmtpmail.tipo = 'E' then
    delete from dbo.tblsmtpmail m where m.seq = stored_iae_tblsmtpmail.seq;
    ret_seq := stored_iae_tblsmtpmail.seq;
    return;
  end if;
  if stored_iae_tblsmtpmail.tipo <> 'I' then
    raise exception 'Tipo de operação inválido: %.', stored_iae_tblsmtpmail.tipo;
  end if;
  if coalesce(btrim(stored_iae_tblsmtpmail.recipientaddress), '') = '' then
    raise exception 'E-mail sem destinatário.';
  end if;
  insert into dbo.tblsmtpmail as m (sendername, senderaddress, recipientname, recipientaddress,
                                    recipient_to, recipient_cc, recipient_bcc, subject, body, mailserver,
                                    attach)
  values (stored_iae_tblsmtpmail.sendername, stored_iae_tblsmtpmail.senderaddress,
          stored_iae_tblsmtpmail.recipientname, stored_iae_tblsmtpmail.recipientaddress,
          nullif(btrim(stored_iae_tblsmtpmail.recipient_to), ''),
          nullif(btrim(stored_iae_tblsmtpmail.recipient_cc), ''),
          nullif(btrim(stored_iae_tblsmtpmail.recipient_bcc), ''),
          stored_iae_tblsmtpmail.subject, stored_iae_tblsmtpmail.body, stored_iae_tblsmtpmail.mailserver,
          nullif(stored_iae_tblsmtpmail.attach, ''))
  returning m.seq into ret_seq;
end;
$$;

create or replace function dbo.stored_incluir_anexo_email(id_mail integer, anexo bytea, nome_arquivo varchar(255))
returns void
language sql as $$
  insert into dbo.tblsmtpmail_anexo (id_mail, anexo, nome_arquivo) values ($1, $2, $3)
$$;

-- The recipient list of a screen's key and section: the first row in use of dbo.configemail (no
-- row when none is in use). The program's lookups and statements that mail from the server
-- read it here.
create or replace function dbo.lista_email(formulario varchar, secao varchar)
returns table (emaillist varchar, emailalias varchar)
language sql stable as $$
  select c.emaillist, c.emailalias from dbo.configemail c
   where c.dsform = formulario and c.cdsessao = secao and c.inativo = 0
   order by c.id
   limit 1
$$;
