-- The airlines' AWB tariffs of a large forwarder: 50 airlines (B00 to B49) with their fees,
-- 250,000 routes (B00 keeps 50,000: 5,000 routes in each of 10 validities; the others share
-- 200,000 in 5 validities) and 100,000 charter rows (2,000 per airline). Parts as in the dispatch
-- volumes: "-- @part NAME", "-- @done QUERY", each part whole in one transaction; the rows come
-- from generate_series, so a rebuilt database gets the same tariffs. The airport codes are the
-- bench's own ("Z" and two letters, in the first city of the database).

-- @part helpers
create function pg_temp.codigo_bench(n integer) returns varchar
language sql immutable as $$ select 'Z' || chr(65 + (n / 26) % 26) || chr(65 + n % 26) $$;

-- @part airports
-- @done select count(*) >= 200 from dbo.siglaaerea where sigla like 'Z__' and nome like 'AEROPORTO BENCH%'
insert into dbo.siglaaerea (sigla, nome, cod_grupoempresa, cod_cidade)
select pg_temp.codigo_bench(n), 'AEROPORTO BENCH ' || n, (select min(codigo) from dbo.grupoempresa),
       (select min(codigo) from dbo.cidade)
  from generate_series(0, 199) n
on conflict do nothing;

-- @part airlines
-- @done select count(*) >= 50 from dbo.tarawbcia where sig_transportadora like 'B__'
insert into dbo.transportadora (sigla, nome)
select 'B' || lpad(i::text, 2, '0'), 'CIA BENCH ' || i from generate_series(0, 49) i on conflict do nothing;
insert into dbo.tarawbcia (sig_transportadora, vl_taxa_ter_destino, exced_ate_300, exced_301_1000, exced_acima_1000, advalorem)
select 'B' || lpad(i::text, 2, '0'), 20, 0.1, 0.08, 0.05, 0.3 from generate_series(0, 49) i on conflict do nothing;

-- @part routes
-- @done select count(*) >= 250000 from dbo.tarawb where sig_transportadora like 'B__'
insert into dbo.tarawb (sig_transportadora, sig_origem, sig_destino, vigencia, tx_minima, tx_ate25, tx_26a50, tx_51a300,
                        tx_301a500, tx_501a1000, tx_acima_1000, te010, taxa_ter_destino, taxa_combustivel, taxa_awb)
select 'B00', pg_temp.codigo_bench((k / 10) % 71), pg_temp.codigo_bench(100 + (k / 10) / 71),
       date '2024-01-01' + ((k % 10) * 30), 80, 6, 5, 4, 3.5, 3, 2.5, 3, 'S', 0.45, 12
  from generate_series(0, 49999) k;
insert into dbo.tarawb (sig_transportadora, sig_origem, sig_destino, vigencia, tx_minima, tx_ate25, tx_26a50, tx_51a300,
                        tx_301a500, tx_501a1000, tx_acima_1000, te010, taxa_ter_destino, taxa_combustivel, taxa_awb)
select 'B' || lpad((1 + n % 49)::text, 2, '0'), pg_temp.codigo_bench(((n / 49) / 5) % 64),
       pg_temp.codigo_bench(100 + ((n / 49) / 5) / 64), date '2024-01-01' + (((n / 49) % 5) * 60),
       80, 6, 5, 4, 3.5, 3, 2.5, 3, 'S', 0.45, 12
  from generate_series(0, 199999) n;

-- @part charter
-- @done select count(*) >= 100000 from dbo.tarawbcharter where sig_transportadora like 'B__'
insert into dbo.tarawbcharter (sig_transportadora, sig_origem, sig_destino, vigencia, limite_sharter, tarifa_sharter,
                               exced_sharter, faixa2_sharter, validade)
select 'B' || lpad((n % 50)::text, 2, '0'), pg_temp.codigo_bench(((n / 50) / 2) % 40),
       pg_temp.codigo_bench(100 + ((n / 50) / 2) / 40), date '2024-01-01', 500 * ((n / 50) % 2), 3.2, 2.8,
       500 * ((n / 50) % 2) + 499, date '2027-12-31'
  from generate_series(0, 99999) n;
