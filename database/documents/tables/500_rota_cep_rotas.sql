-- The postcode ranges of a registered route: each range of a route numbered by `seq`; `rota`
-- (what the printing reads) holds the route's code. A CEP is found in its ranges through the
-- GiST index of the range (both ends included).
alter table dbo.rota_cep
  add column cod_rota  integer references dbo.rotas (codigo) on delete cascade,
  add column seq       integer,
  add unique (cod_rota, seq);
create index rota_cep_intervalo on dbo.rota_cep using gist (int8range(cep_ini::bigint, cep_fim::bigint, '[]'));
