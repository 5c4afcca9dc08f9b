-- The comments staff exchange about a dispatch note or a pick-up on its follow-up panel, and the
-- history codes of the events the panel imports into a document's cargo history.
create table dbo.nota_despacho_msg (
  id                bigint generated always as identity primary key,
  cod_grupoempresa  integer not null,
  numero_nd         integer not null,
  ds_usuario        varchar(10),
  sig_destmsg       varchar(3),
  cm_msg            varchar(8000) not null,
  dt_hora           timestamp not null default localtimestamp(0),
  foreign key (cod_grupoempresa, numero_nd) references dbo.nota_despacho (cod_grupoempresa, numero_nd) on delete cascade
);
create index nota_despacho_msg_nd on dbo.nota_despacho_msg (cod_grupoempresa, numero_nd, dt_hora desc);

create table dbo.coleta_msg (
  id                bigint generated always as identity primary key,
  cod_grupoempresa  integer not null,
  numero_coleta     integer not null,
  ds_usuario        varchar(10),
  sig_destmsg       varchar(3),
  cm_msg            varchar(8000) not null,
  dt_hora           timestamp not null default localtimestamp(0),
  foreign key (cod_grupoempresa, numero_coleta) references dbo.coleta (cod_grupoempresa, numero_coleta) on delete cascade
);
create index coleta_msg_coleta on dbo.coleta_msg (cod_grupoempresa, numero_coleta, dt_hora desc);

insert into dbo.ocorrencia (cod_ocorrencia, descricao) values
  (19, 'INCLUSÃO EM AWB'),
  (22, 'INCLUSÃO EM ROMANEIO')
on conflict (cod_ocorrencia) do nothing;
