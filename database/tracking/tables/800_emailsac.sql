-- The customer-service mail of the occurrence records: every mail sent from a record or received
-- in the customer-service mailbox and filed under the record its subject names, with its body and
-- attachments packed as zip archives.
create table dbo.emailsac (
  cod_grupoempresa      integer not null,
  numero_seq            integer not null,
  seq                   integer not null,
  email_from            varchar(2500),
  email_to              varchar(2500),
  email_cc              varchar(2500),
  email_subject         varchar(1000),
  email_dt_recebimento  timestamp,
  email_prioridade      integer,
  email_empresa         varchar(100),
  email_body            bytea,
  email_atachado        bytea,
  email_filename        varchar(50),
  email_body_txt        varchar(8000),
  usuario               varchar(15),
  primary key (cod_grupoempresa, numero_seq, seq)
);

-- The customer-service mailbox of the company group: its POP3 host and user (the password is a
-- workstation secret, never kept here), the mailbox's own address and the address the import
-- alerts go to.
alter table dbo.configuracao add column pophost varchar(100),
                             add column popuser varchar(100),
                             add column email_sac varchar(100),
                             add column email_alerta_sac varchar(100);
