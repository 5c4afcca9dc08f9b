-- The documents a client requires of its shipments: which document, for which of its services
-- (0: every service), under which rule (dbo.cliente_comprovantes_regra), on dispatch notes
-- and/or pick-up orders; and the senders a requirement is limited to, each saying whether the
-- cubage factor is required of it too.
create table dbo.cliente_comprovantes (
  codigo_cnpj_cpf  varchar(14) not null references dbo.cliente (codigo_cnpj_cpf) on delete cascade,
  id_docto         integer not null references dbo.docto_diversos (id_docto),
  id_servico       integer not null default 0,
  id_regra         smallint not null default 0 references dbo.cliente_comprovantes_regra,
  tp_nd            boolean not null default false,
  tp_coleta        boolean not null default false,
  primary key (codigo_cnpj_cpf, id_docto, id_servico)
);

create table dbo.cliente_comprovantes_remetente (
  codigo_cnpj_cpf            varchar(14) not null references dbo.cliente (codigo_cnpj_cpf) on delete cascade,
  id_docto                   integer not null,
  id_servico                 integer not null,
  codigo_cnpj_cpf_remetente  varchar(14) not null references dbo.cliente (codigo_cnpj_cpf),
  usuario                    varchar(15),
  exige_fator_cubagem        boolean not null default false,
  primary key (codigo_cnpj_cpf, id_docto, id_servico, codigo_cnpj_cpf_remetente),
  foreign key (codigo_cnpj_cpf, id_docto, id_servico)
    references dbo.cliente_comprovantes (codigo_cnpj_cpf, id_docto, id_servico) on delete cascade
);
create index cliente_comprovantes_remetente_remetente on dbo.cliente_comprovantes_remetente (codigo_cnpj_cpf_remetente);
