-- Supervisor authorisations and logins: every try of a group, user and password (the lock-out
-- after repeated failures counts them, whichever screen they came from) and every authorisation given, with the right, the
-- justification and the operator who asked. Both tables are written only by
-- dbo.stored_autoriza (frame/functions/170_autorizacao.sql); the trigger there refuses any other
-- writer, the program's role included, so that a try cannot be erased to lift a lock-out.

-- One row per try. resultado: 'A' accepted, 'R' refused (wrong password, unknown user, right
-- missing or disabled), 'B' refused without checking because the account was locked out. origem:
-- the login, a password change or a supervisor's authorisation. The time is the server's clock in
-- UTC, whatever time zone the session chose.
create table dbo.autorizacao_tentativa (
  id                 bigint generated always as identity primary key,
  cod_grupoempresa   integer not null,
  usuario            varchar(10) not null,
  resultado          char(1) not null check (resultado in ('A', 'R', 'B')),
  origem             varchar(10) not null default 'SUPERVISOR'
                     check (origem in ('LOGIN', 'TROCA', 'SUPERVISOR', 'WEB')),
  momento            timestamp not null default (clock_timestamp() at time zone 'UTC')
);
create index autorizacao_tentativa_conta
  on dbo.autorizacao_tentativa (cod_grupoempresa, usuario, momento);

-- One row per authorisation given: who authorised (group and user), the right (the four
-- captions of its menu path), why, and the operator and group who asked for it.
create table dbo.autorizacao_log (
  id                            bigint generated always as identity primary key,
  cod_grupoempresa              integer not null,
  usuario                       varchar(10) not null,
  desc_nivel1                   varchar(255) not null,
  desc_nivel2                   varchar(255) not null,
  desc_nivel3                   varchar(255) not null,
  desc_nivel4                   varchar(255) not null,
  justificativa                 varchar(500),
  cod_grupoempresa_solicitante  integer,
  usuario_solicitante           varchar(15),
  dt_autorizacao                timestamp not null default localtimestamp
);
