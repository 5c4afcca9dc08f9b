-- The working rows of a yearly ND-emission workbook while it is being filled: each run gets a
-- key (dbo.stored_planilha_emissao_nd, mode 0), its sheets add their monthly totals per kind
-- (`tipo` 0 to 5, one per sheet) and their counts per station, the summary sheet reads them and
-- the run discards them at its end, whether it ended well or not. Rows of a run that never
-- ended are purged by the next run after a day.
create table dbo.planilha_emissao_nd_resumo (
  chave   varchar(40) not null,
  tipo    integer not null check (tipo between 0 and 5),
  jan     numeric not null default 0,
  fev     numeric not null default 0,
  mar     numeric not null default 0,
  abr     numeric not null default 0,
  mai     numeric not null default 0,
  jun     numeric not null default 0,
  jul     numeric not null default 0,
  ago     numeric not null default 0,
  "set"   numeric not null default 0,
  "out"   numeric not null default 0,
  nov     numeric not null default 0,
  dez     numeric not null default 0,
  criado  timestamp not null default localtimestamp,
  primary key (chave, tipo)
);

-- Per run and station: pre-issued notes by origin (`pre`) and issued notes (cancelled included).
create table dbo.planilha_emissao_nd_praca (
  chave  varchar(40) not null,
  pre    boolean not null,
  praca  varchar(40) not null,
  qt     numeric not null,
  criado timestamp not null default localtimestamp,
  primary key (chave, pre, praca)
);
