-- A route is also a named delivery area of its branch: region, driver (by CPF), vehicle, whether
-- it serves the interior, and the states it passes through in order.
alter table dbo.rotas
  add column regiao         varchar(50),
  add column cpf            varchar(11),
  add column placa          varchar(7),
  add column rota_interior  boolean not null default false;

create table dbo.rota_percurso_uf (
  id_rota  integer not null references dbo.rotas (codigo) on delete cascade,
  seq      integer not null,
  cd_uf    varchar(2) not null references dbo.estado (sigla),
  primary key (id_rota, cd_uf),
  unique (id_rota, seq)
);
