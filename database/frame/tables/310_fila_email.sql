-- Delivery of the database mail queue (dbo.tblsmtpmail): the attempts and the last refusal of
-- each queued mail the sender has not delivered yet. A delivered mail has its dt_envio set and
-- no row here.
create table dbo.tblsmtpmail_envio (
  seq           integer primary key,
  tentativas    integer not null default 0,
  ultimo_erro   varchar(1000),
  dt_tentativa  timestamp not null default localtimestamp
);
