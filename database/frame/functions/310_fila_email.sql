-- The sender of the database mail queue: takes one undelivered mail at a time and records the
-- outcome. Several senders may run at once: a mail taken by one is skipped by the others until
-- that one's transaction ends.

-- The oldest undelivered mail after apos_seq that has failed fewer than max_tentativas times,
-- locked for the caller's transaction; no row when there is none free.
create or replace function dbo.fila_email_proxima(max_tentativas integer, apos_seq integer)
returns table (seq integer, sendername varchar, senderaddress varchar, recipientaddress varchar,
               recipient_to varchar, recipient_cc varchar, recipient_bcc varchar, subject varchar, body text)
language plpgsql as $$
begin
  return query
    select m.seq, m.sendername, m.senderaddress, m.recipientaddress, m.recipient_to, m.recipient_cc,
           m.recipient_bcc, m.subject, m.body
      from dbo.tblsmtpmail m
      left join dbo.tblsmtpmail_envio e on e.seq = m.seq
     where m.dt_envio is null
       and m.seq > fila_email_proxima.apos_seq
       and coalesce(e.tentativas, 0) < fila_email_proxima.max_tentativas
     order by m.seq
     limit 1
       for update of m skip locked;
end;
$$;

-- Marks the mail delivered now and forgets its failed attempts.
create or replace function dbo.fila_email_enviada(p_seq integer)
returns void
language plpgsql as $$
begin
  update dbo.tblsmtpmail m set dt_envio = localtimestamp where m.seq = p_seq;
  delete from dbo.tblsmtpmail_envio e where e.seq = p_seq;
end;
$$;

-- Counts one more failed attempt of the mail, with the server's or the client's reason.
create or replace function dbo.fila_email_falhou(p_seq integer, p_erro varchar)
returns void
language plpgsql as $$
begin
  insert into dbo.tblsmtpmail_envio as e (seq, tentativas, ultimo_erro, dt_tentativa)
  values (p_seq, 1, left(p_erro, 1000), localtimestamp)
  on conflict (seq) do update
    set tentativas = e.tentativas + 1, ultimo_erro = excluded.ultimo_erro,
        dt_tentativa = excluded.dt_tentativa;
end;
$$;
