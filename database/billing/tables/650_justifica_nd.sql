-- Why a dispatch note has not been invoiced: reasons of type 15 with a free text, numbered within
-- the note, stamped by the server with the time and the session's user.
create table dbo.nota_despacho_justifica_faturamento (
  cod_grupoempresa integer not null,
  numero_nd        integer not null,
  seq              integer not null,
  id_tp_motivo     integer not null default 15,
  id_motivo        integer not null,
  dt_hora          timestamp not null default localtimestamp(0),
  usuario          varchar(10),
  observacao       varchar(500),
  primary key (cod_grupoempresa, numero_nd, seq),
  foreign key (cod_grupoempresa, numero_nd) references dbo.nota_despacho (cod_grupoempresa, numero_nd) on delete cascade,
  foreign key (id_tp_motivo, id_motivo) references dbo.motivos (tp_motivo, seq)
);
create index nota_despacho_justifica_faturamento_data
  on dbo.nota_despacho_justifica_faturamento (cod_grupoempresa, numero_nd, dt_hora desc);
