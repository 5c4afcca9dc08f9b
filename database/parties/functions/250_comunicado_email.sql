-- Keeps a notice and queues, in one statement, one mail for each distinct address of the
-- addressees: the active agents' MAIL (a list separated by ";" or ",") or the clients' EMAIL.
-- Title and message go into the mail's HTML escaped, the message's line breaks kept. Only a user
-- with the menu item SAC > Enviar Comunicado por E-mail may send one. Answers the mails queued.
create function dbo.stored_inclui_comunicado_email(subject varchar(255), mensagem varchar(8000), titulo varchar(100),
                                                   tipo varchar(1), usua_inclusao varchar(15))
returns integer
language plpgsql as $$
declare
  corpo text;
  enviados integer;
begin
  perform dbo.exige_menu('OPERACIONAL', 'SAC', 'Enviar Comunicado por E-mail');
  if coalesce(stored_inclui_comunicado_email.tipo, '') not in ('A', 'C') then
    raise exception 'Tipo de comunicado inválido: %.', stored_inclui_comunicado_email.tipo;
  end if;
  insert into dbo.comunicado_email (subject, mensagem, titulo, tipo, usua_inclusao, dh_inclusao)
  values (stored_inclui_comunicado_email.subject, stored_inclui_comunicado_email.mensagem,
          stored_inclui_comunicado_email.titulo, stored_inclui_comunicado_email.tipo,
          left(dbo.usuario_carimbo(stored_inclui_comunicado_email.usua_inclusao), 15), localtimestamp);
  corpo := '<html><body><h2>' || dbo.escapa_html(stored_inclui_comunicado_email.titulo) || '</h2><p>' ||
           replace(dbo.escapa_html(stored_inclui_comunicado_email.mensagem), E'\n', '<br>') || '</p></body></html>';
  insert into dbo.tblsmtpmail (sendername, recipientname, recipientaddress, subject, body)
  select 'Korvelta', d.endereco, d.endereco, left(stored_inclui_comunicado_email.subject, 200), corpo
    from (select distinct lower(btrim(e.endereco)) as endereco
            from (select regexp_split_to_table(a.mail, '[;,]') as endereco
                    from dbo.agente a
                   where stored_inclui_comunicado_email.tipo = 'A' and not a.inativo and a.mail is not null
                  union all
                  select c.email from dbo.cliente c
                   where stored_inclui_comunicado_email.tipo = 'C' and c.email is not null) e
           where btrim(e.endereco) like '%_@_%') d;
  get diagnostics enviados = row_count;
  return enviados;
end;
$$;
