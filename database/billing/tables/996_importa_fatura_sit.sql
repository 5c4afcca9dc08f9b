-- The SIT invoice import: the staged file (one row per line, in file order), the errors of the
-- run and its progress. One import runs at a time in the whole installation (see
-- dbo.reserva_importacao_fatura_sit), so the three tables hold that one run.
create table tempdb.importafaturasit (
  linha   integer primary key,
  col001  char(3),
  col002  char(6),
  col003  char(4),
  col004  char(2),
  col005  char(14),
  col006  char(50),
  col007  char(4),
  col008  char(8),
  col009  char(8),
  col010  char(8),
  col011  char(8),
  col012  char(14),
  col013  char(14),
  col014  char(14),
  col015  char(8)
);

create table tempdb.errosimportafatsit (
  id   serial primary key,
  fat  integer,
  msg  varchar(255)
);

create table tempdb.andamentoimportacaosit (
  regatual  integer not null default 0,
  regtotal  integer not null default 0
);

-- The operation of a company group; the group of operation 2 receives the SIT invoices.
alter table dbo.grupoempresa add column id_operacao integer;
