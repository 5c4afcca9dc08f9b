-- Holidays at three levels: national, per state and per city. The yearly roll-over also enters
-- each Saturday and Sunday of the next year as a national row marked `fim_de_semana`, so the
-- lists show the whole calendar; the deadline functions tell weekends apart by that mark (a rule
-- may count weekends as business days, never a holiday).
create table dbo.feriado (
  data           timestamp primary key,
  descricao      varchar(50) not null,
  fim_de_semana  boolean not null default false
);
select dbo.indexa_pesquisa('dbo.feriado', 'descricao');

create table dbo.feriado_estado (
  data        timestamp not null,
  sig_estado  varchar(2) not null references dbo.estado (sigla),
  descricao   varchar(100) not null,
  primary key (data, sig_estado)
);
create index feriado_estado_estado on dbo.feriado_estado (sig_estado, data);

-- The city is kept by its whole code (the old screen's four-character parameter cut longer codes).
create table dbo.feriado_cidade (
  data       timestamp not null,
  cd_cidade  integer not null references dbo.cidade (codigo),
  descricao  varchar(100) not null,
  primary key (data, cd_cidade)
);
create index feriado_cidade_cidade on dbo.feriado_cidade (cd_cidade, data);
