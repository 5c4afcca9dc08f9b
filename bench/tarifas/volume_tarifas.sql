-- The client tariffs of a large forwarder for the tariff tools: 3,000 client groups (named as
-- in the dispatch volumes, so both can share a database) with 20,000 air tariff models, each of
-- 10 routes with one validity of 2026 and ten weight bands (2,000,000 bands), and the model 100
-- of the first group with 10 origins and 10 destinations (100 routes) for the updater's lists.
-- Parts as in the dispatch volumes: "-- @part NAME", "-- @done QUERY", each part whole in one
-- transaction; the rows come from generate_series, so a rebuilt database gets the same tariffs.

-- @part helpers
create or replace function pg_temp.korv_grupo(g integer) returns varchar language sql immutable as $$
  select substr('0123456789', g / 1296 + 1, 1)
         || substr('0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ', (g / 36) % 36 + 1, 1)
         || substr('0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ', g % 36 + 1, 1)
$$;
create or replace function pg_temp.codigo_bench(n integer) returns varchar
language sql immutable as $$ select 'Z' || chr(65 + (n / 26) % 26) || chr(65 + n % 26) $$;

-- @part airports and groups
-- @done select count(*) >= 3000 from dbo.grupocliente where sigla ~ '^[0-9]'
insert into dbo.siglaaerea (sigla, nome, cod_grupoempresa, cod_cidade)
select pg_temp.codigo_bench(n), 'AEROPORTO BENCH ' || n, (select min(codigo) from dbo.grupoempresa),
       (select min(codigo) from dbo.cidade)
  from generate_series(0, 199) n
on conflict do nothing;
insert into dbo.grupocliente (sigla, descricao)
select pg_temp.korv_grupo(g), 'GRUPO COMERCIAL ' || lpad(g::text, 4, '0')
  from generate_series(0, 2999) g
on conflict do nothing;

-- @part tariff models
-- @done select count(*) >= 20001 from dbo.taraereamod where descricao_modelo like 'MODELO BENCH %'
set local work_mem = '256MB';
create temp table bench_modelo on commit drop as
select g, pg_temp.korv_grupo(g % 3000) as grupo, 2 + g / 3000 as seq from generate_series(0, 19999) g
union all
select -1, pg_temp.korv_grupo(0), 100;
create temp table bench_rota on commit drop as
select distinct m.grupo, m.seq, pg_temp.codigo_bench((m.g * 7 + o * 13) % 100) as origem,
       pg_temp.codigo_bench(100 + (m.g * 11 + d * 9) % 100) as destino
  from bench_modelo m, generate_series(0, 1) o, generate_series(0, 4) d
 where m.g >= 0
union all
select pg_temp.korv_grupo(0), 100, pg_temp.codigo_bench(o), pg_temp.codigo_bench(100 + d)
  from generate_series(0, 9) o, generate_series(0, 9) d;
insert into dbo.taraereamod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem, arredonda_volume)
select grupo, seq, 'MODELO BENCH ' || seq, '167', true from bench_modelo;
insert into tarifario.taraereaorigem (sig_grupocliente, seq_modelo, sig_origem)
select distinct grupo, seq, origem from bench_rota;
insert into tarifario.taraereadestino (sig_grupocliente, seq_modelo, sig_origem, sig_destino)
select grupo, seq, origem, destino from bench_rota;
insert into tarifario.taraereavigencia (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, exced_kilo,
                                        taxa_min_faixa, padrao_cubagem)
select grupo, seq, origem, destino, date '2026-01-01', 2.45, 95, '167' from bench_rota;
insert into tarifario.taraereapeso (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, sequencia, peso_de,
                                    peso_ate, valor, valor_fixo)
select r.grupo, r.seq, r.origem, r.destino, date '2026-01-01', f, (f - 1) * 100, f * 100 - 0.0001, 4.0 - f * 0.2,
       case when f = 1 then 'S' else 'N' end
  from bench_rota r, generate_series(1, 10) f;
analyze tarifario.taraereavigencia;
analyze tarifario.taraereapeso;
