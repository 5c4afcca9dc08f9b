-- The pending manifests of a branch are found by its open ones.
create index romaneio_pendente on dbo.romaneio (cod_grp_emp_origem, numero_seq) where status = 'L';

-- Each correction of a manifest's header made in "Manutenção de Romaneio": the values before and
-- after, who made it and when.
create table dbo.romaneio_correcao (
  id_correcao         integer generated always as identity primary key,
  cod_grp_emp_origem  integer not null,
  numero_seq          integer not null,
  placa_antes         varchar(7),
  placa               varchar(7),
  cpf_antes           varchar(11),
  cpf_motorista       varchar(11),
  odom_inicial_antes  integer,
  odom_inicial        integer,
  odom_final_antes    integer,
  odom_final          integer,
  emissao_antes       timestamp,
  emissao             timestamp,
  usuario             varchar(15) not null,
  dh_correcao         timestamp not null default localtimestamp(0),
  foreign key (cod_grp_emp_origem, numero_seq) references dbo.romaneio (cod_grp_emp_origem, numero_seq)
    on delete cascade
);
create index romaneio_correcao_rol on dbo.romaneio_correcao (cod_grp_emp_origem, numero_seq);
