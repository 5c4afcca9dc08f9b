-- The road and redispatch tariffs of a large forwarder: 500 carriers (YAA to YTF: "Y" and two
-- letters) with 10 tariff codes each (5,000 codes), 2,000,000 city pairs and 500,000
-- weight bands (10 validities of 10 bands per code). The big carrier's code (YAA, code 1) covers
-- 20,000 pairs; the other 4,999 codes share the rest. The pairs run over 3,000 bench cities
-- ("CIDADE BENCH n"); the rows come from generate_series, so a rebuilt database gets the same
-- tariffs. Parts as in the other volume files: "-- @part NAME", "-- @done QUERY".

-- @part helpers
create function pg_temp.transportadora_bench(n integer) returns varchar
language sql immutable as $$ select 'Y' || chr(65 + (n / 26) % 26) || chr(65 + n % 26) $$;

-- @part cities
-- @done select count(*) >= 3000 from dbo.cidade where descricao like 'CIDADE BENCH %'
insert into dbo.cidade (descricao, sig_estado)
select 'CIDADE BENCH ' || n, 'SP'
  from generate_series(0, 2999) n
 where not exists (select 1 from dbo.cidade c where c.descricao = 'CIDADE BENCH ' || n);

-- @part carriers
-- @done select count(*) >= 5000 from dbo.transportadora_tarifa where sig_transportadora like 'Y__'
insert into dbo.transportadora (sigla, nome)
select pg_temp.transportadora_bench(n), 'RODOVIARIO BENCH ' || n from generate_series(0, 499) n on conflict do nothing;
insert into dbo.transportadora_tarifa (sig_transportadora, cod_tarifa, ds_tarifa, padrao_cubagem)
select pg_temp.transportadora_bench(n), k, 'TARIFA BENCH ' || k, 300
  from generate_series(0, 499) n, generate_series(1, 10) k
on conflict do nothing;

-- @part pairs
-- @done select count(*) >= 2000000 from dbo.transportadora_cidade_tarifa where sig_transportadora like 'Y__'
create temp table cidades_bench as
select row_number() over (order by codigo) - 1 as n, codigo from dbo.cidade where descricao like 'CIDADE BENCH %';
create index on cidades_bench (n);
-- YAA's code 1: 20,000 pairs (100 origins to 200 destinations).
insert into dbo.transportadora_cidade_tarifa (sig_transportadora, cod_tarifa, cod_cidade_origem, cod_cidade_destino,
                                              tp_inativo, qtd_pedagio)
select 'YAA', 1, o.codigo, d.codigo, false, k % 4
  from generate_series(0, 19999) k
  join cidades_bench o on o.n = k / 200
  join cidades_bench d on d.n = 100 + k % 200;
-- The other codes: 397 pairs each (1,984,603 in all), origins and destinations spread over the cities.
insert into dbo.transportadora_cidade_tarifa (sig_transportadora, cod_tarifa, cod_cidade_origem, cod_cidade_destino,
                                              tp_inativo, qtd_pedagio)
select pg_temp.transportadora_bench(c / 10), 1 + c % 10, o.codigo, d.codigo, false, k % 3
  from generate_series(1, 4999) c
 cross join generate_series(0, 396) k
  join cidades_bench o on o.n = (c * 7 + k / 19) % 3000
  join cidades_bench d on d.n = (c * 13 + 1500 + k % 19) % 3000;
insert into dbo.transportadora_cidade_tarifa_generalidade
  (sig_transportadora, cod_tarifa, cod_cidade_origem, cod_cidade_destino, id_transportadora_gen_tipo, vigencia,
   vl_generalidade)
select t.sig_transportadora, t.cod_tarifa, t.cod_cidade_origem, t.cod_cidade_destino, g.id_transportadora_gen_tipo,
       date '2027-01-01', 2.5
  from dbo.transportadora_cidade_tarifa t
  join lateral (select id_transportadora_gen_tipo from dbo.transportadora_generalidade_tipo where tp_trecho
                 order by 1 limit 1) g on true
 where t.sig_transportadora = 'YAA' and t.cod_tarifa = 1 and t.cod_cidade_destino % 3 = 0;

-- @part bands
-- @done select count(*) >= 500000 from dbo.transportadora_tarifa_pesos where sig_transportadora like 'Y__'
insert into dbo.transportadora_tarifa_pesos (sig_transportadora, cod_tarifa, vigencia, seq, peso_de, peso_ate,
                                             valor_tarifa, vl_fixo, perc_advalorem, kg_adicional)
select pg_temp.transportadora_bench(c / 10), 1 + c % 10, date '2026-01-01' + 30 * v, b + 1, b * 100, b * 100 + 99.99,
       10 + b, 'N', 100, 0.5
  from generate_series(0, 4999) c, generate_series(0, 9) v, generate_series(0, 9) b;
