-- The movement position of a day, one row per company group, as the performance menu's report
-- reads it: the dispatch notes issued that day and in its month up to it (count, taxed weight,
-- freight) and the notes of the day that were cancelled. Rebuilt for a date whenever it is asked.
create table dbo.posicao_movimento (
  data              date not null,
  cod_grupoempresa  integer not null,
  sigla             varchar(3),
  nome              varchar(40),
  nds_dia           integer not null default 0,
  peso_dia          numeric(19,4) not null default 0,
  frete_dia         numeric(19,4) not null default 0,
  canceladas_dia    integer not null default 0,
  nds_mes           integer not null default 0,
  peso_mes          numeric(19,4) not null default 0,
  frete_mes         numeric(19,4) not null default 0,
  gerado_em         timestamp not null default localtimestamp,
  primary key (data, cod_grupoempresa)
);
