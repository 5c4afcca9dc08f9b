-- Ranges of dispatch-note numbers, each of a stock location, and the users restricted to them: a
-- user listed under one or more ranges may type only ND numbers inside his ranges.
create table dbo.nota_despacho_intervalo (
  numero_nd_ini  integer not null,
  numero_nd_fim  integer not null,
  id_local       integer references dbo.local (id_local),
  primary key (numero_nd_ini, numero_nd_fim),
  check (numero_nd_ini < numero_nd_fim)
);

create table dbo.nota_despacho_usuario (
  numero_nd_ini  integer not null,
  numero_nd_fim  integer not null,
  usuario        varchar(15) not null,
  primary key (numero_nd_ini, numero_nd_fim, usuario),
  foreign key (numero_nd_ini, numero_nd_fim) references dbo.nota_despacho_intervalo (numero_nd_ini, numero_nd_fim)
);
create index nota_despacho_usuario_usuario on dbo.nota_despacho_usuario (upper(usuario));
