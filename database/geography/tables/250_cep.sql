-- Street-level postal codes of the postal register: each code names a street (or a stretch of
-- one) of a locality, its street type and its district. The street name is kept without its
-- type ("PAULISTA", type "AV").
create table dbo.correios_logradouro (
  cep            varchar(8) primary key check (cep ~ '^[0-9]{8}$'),
  log_abrev      varchar(6),
  endereco       varchar(72) not null,
  bairro         varchar(72),
  id_localidade  integer not null references dbo.correios_localidade (id)
);
create index correios_logradouro_localidade on dbo.correios_logradouro (id_localidade);
