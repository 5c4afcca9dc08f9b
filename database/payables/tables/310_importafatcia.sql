-- A carrier invoice staged for the check by an import (an airline's file or a sheet of items),
-- under the web session id of the run: one header row and the charged documents in the order of
-- the file. The check's load writes each item's grade (stawb) and calculated value (vlawbcalc).
create table tempdb.importafatcia (
  session        varchar(64) primary key,
  cia            varchar(3),
  fatura         varchar(20),
  dtvencimento   timestamp,
  periodo_ini    timestamp,
  periodo_fim    timestamp,
  emissao        timestamp,
  dt_inclusao    timestamp not null default localtimestamp
);

create table tempdb.importafatciaitem (
  session        varchar(64) not null references tempdb.importafatcia (session) on delete cascade,
  ordem          integer not null,
  awb            varchar(20) not null,
  data_awb       timestamp,
  stawb          varchar(255),
  vlawb          numeric(19,4) not null default 0,
  origem         varchar(3),
  destino        varchar(3),
  vlawbcalc      numeric(19,4),
  primary key (session, ordem)
);
