-- A client's own occurrence codes: how the payer of a document calls our occurrence code in its
-- files (the layout `modelo`, e.g. "PROCEDA", and the client's code with its description). A
-- record keeps the one chosen when it was saved.
create table dbo.ocorrencia_cliente (
  codigo                  serial primary key,
  cod_cnpj_cpf            varchar(14) not null,
  cod_ocorrencia          varchar(2) not null references dbo.codocorrencia (codigo),
  modelo                  varchar(20) not null,
  cod_ocorrencia_cliente  varchar(10) not null,
  descricao               varchar(100) not null,
  unique (cod_cnpj_cpf, cod_ocorrencia, modelo, cod_ocorrencia_cliente)
);

alter table dbo.romaneioitem add column id_ocoren_clie integer references dbo.ocorrencia_cliente (codigo) on delete set null;
