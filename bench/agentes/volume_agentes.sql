-- The agents of a large forwarder: 3,000 agents (siglas VAA to ZKL, "88" and twelve digits as tax
-- id) with 300,000 commission validities (2 weight bands and an airport fee each), 2,000,000
-- history rows (600,000 of the agent rows, 600,000 of the validities, 300,000 of the airport
-- fees, 250,000 of the archive responsibles and 250,000 of the place monitors) and 100,000
-- exception rows in 10,000 exceptions. The bench agent VAA / 88000000000000 holds 300
-- validities and 5,000 rows in each of its histories; the others share the rest evenly. Three
-- monitors, three responsibles and three occurrence codes per agent. The rows come from
-- generate_series, so a rebuilt database gets the same agents. Parts as in the other volume
-- files: "-- @part NAME", "-- @done QUERY".

-- @part helpers
create function pg_temp.sigla_bench(n integer) returns varchar
language sql immutable as $$ select chr(86 + n / 676) || chr(65 + (n / 26) % 26) || chr(65 + n % 26) $$;
create function pg_temp.cgc_bench(n integer) returns varchar
language sql immutable as $$ select '88' || lpad(n::text, 12, '0') $$;
-- How many rows of a volume agent n gets: the bench agent (n = 0) `bench`, the other 2,999
-- share `total - bench` (the first ones one more when it does not divide).
create function pg_temp.parte_bench(n integer, total integer, bench integer) returns integer
language sql immutable as $$
  select case when n = 0 then bench
              else (total - bench) / 2999 + case when n <= (total - bench) % 2999 then 1 else 0 end end
$$;

-- @part agents
-- @done select count(*) >= 3000 from dbo.agente where cgc like '88%' and length(cgc) = 14
insert into dbo.siglaaerea (sigla, nome, cod_grupoempresa, cod_cidade)
select pg_temp.sigla_bench(n), 'AEROPORTO BENCH ' || n, 1, (select min(codigo) from dbo.cidade)
  from generate_series(0, 2999) n
on conflict do nothing;
insert into dbo.agente (sigla, cgc, nome, endereco_log, endereco, endereco_nr, bairro, cep, cod_cidade, insc_est,
                        fone_com, mail, banco, conta, agencia, correntista, usua_inclusao, dt_inclusao)
select pg_temp.sigla_bench(n), pg_temp.cgc_bench(n), 'AGENTE BENCH ' || n, 'RUA', 'RUA DO AGENTE ' || n, '100',
       'CENTRO', '07190100', c.codigo, 'ISENTO', '1133334444', 'agente' || n || '@bench.com.br', '001', '12345',
       '1234', 'AGENTE BENCH ' || n, 'BENCH', timestamp '2020-01-01' + n * interval '1 hour'
  from generate_series(0, 2999) n
 cross join lateral (select codigo from dbo.cidade order by codigo offset n % 30 limit 1) c;

-- @part lists
-- @done select count(*) >= 9000 from dbo.agente_ocorrencia where sig_agente >= 'VAA'
insert into dbo.agente_usuario_responsavel_monitoramento (sig_agente, usua_responsavel, dt_inclusao)
select pg_temp.sigla_bench(n), 'MONITOR' || k, timestamp '2024-01-01' from generate_series(0, 2999) n, generate_series(1, 3) k;
insert into dbo.agente_usuario_responsavel (sig_agente, usua_responsavel)
select pg_temp.sigla_bench(n), 'ARQUIVO' || k from generate_series(0, 2999) n, generate_series(1, 3) k;
insert into dbo.agente_ocorrencia (sig_agente, cod_ocorrencia)
select pg_temp.sigla_bench(n), o.codigo
  from generate_series(0, 2999) n
 cross join lateral (select codigo from dbo.codocorrencia order by codigo limit 3) o;

-- @part validities
-- @done select count(*) >= 300000 from dbo.agentecom where cod_cnpj_cpf like '88%'
insert into dbo.agentecom (sig_agente, cod_cnpj_cpf, vigencia, cod_cidadeinf, com_ate_5_kg_cidadeinf,
                           com_5_a_10_kg_cidadeinf, com_fixo_10_kg_cidadeinf, com_fixo_exced_cidadeinf, com_hot_ent,
                           com_exp_ent, com_hot_col, com_exp_col, com_vl_km_rodado, km_inicial, km_final,
                           itm_id_prazo_pag, prazo_dias)
select pg_temp.sigla_bench(n), pg_temp.cgc_bench(n), timestamp '2000-01-01' + v * interval '7 days', a.cod_cidade,
       5 + v % 7, 8, 12, 0.5, 20, 15, 20, 15, 1.2, 100, 999999, 0, '30'
  from generate_series(0, 2999) n
  join dbo.agente a on a.sigla = pg_temp.sigla_bench(n) and a.cgc = pg_temp.cgc_bench(n)
 cross join lateral generate_series(0, pg_temp.parte_bench(n, 300000, 300) - 1) v;
insert into dbo.agentecom_faixas_variaveis (sig_agente, cod_cnpj_cpf, vigencia, peso_de, peso_ate, valor_comissao,
                                            usua_inclusao, dh_inclusao)
select c.sig_agente, c.cod_cnpj_cpf, c.vigencia, b * 100, b * 100 + 99.99, 10 + b, 'BENCH', c.vigencia
  from dbo.agentecom c, generate_series(0, 1) b
 where c.cod_cnpj_cpf like '88%';
insert into dbo.agente_taxaextra_aeroporto (sig_agente, cod_cnpj_cpf, vigencia, sig_via, vl_taxaextra, usua_inclusao,
                                            data_inclusao)
select c.sig_agente, c.cod_cnpj_cpf, c.vigencia, (select min(sig_via) from dbo.malha_aerea_via), 7.5, 'BENCH', c.vigencia
  from dbo.agentecom c
 where c.cod_cnpj_cpf like '88%';

-- @part histories
-- @done select count(*) >= 250000 from dbo.agente_usuario_responsavel_monitoramento_log where sig_agente >= 'VAA'
insert into dbo.agente_log
select a.*, timestamp '2010-01-01' + k * interval '1 hour', 'BENCH', 'A'
  from generate_series(0, 2999) n
  join dbo.agente a on a.sigla = pg_temp.sigla_bench(n) and a.cgc = pg_temp.cgc_bench(n)
 cross join lateral generate_series(1, pg_temp.parte_bench(n, 600000, 5000)) k;
insert into dbo.agentecom_alteracoes
select c.*, timestamp '2010-01-01' + k * interval '1 hour', 'BENCH', 'A'
  from generate_series(0, 2999) n
 cross join lateral (select * from dbo.agentecom c where c.sig_agente = pg_temp.sigla_bench(n)
                        and c.cod_cnpj_cpf = pg_temp.cgc_bench(n) order by c.vigencia limit 1) c
 cross join lateral generate_series(1, pg_temp.parte_bench(n, 600000, 5000)) k;
insert into dbo.agente_taxaextra_aeroporto_log
select t.*, 'BENCH', timestamp '2010-01-01' + k * interval '1 hour', 'I'
  from generate_series(0, 2999) n
 cross join lateral (select * from dbo.agente_taxaextra_aeroporto t where t.sig_agente = pg_temp.sigla_bench(n)
                        and t.cod_cnpj_cpf = pg_temp.cgc_bench(n) order by t.vigencia limit 1) t
 cross join lateral generate_series(1, pg_temp.parte_bench(n, 300000, 5000)) k;
insert into dbo.agente_usuario_responsavel_log (sig_agente, usua_responsavel, usuario, dt_hora, tp_acao)
select pg_temp.sigla_bench(n), 'ARQUIVO' || (1 + k % 3), 'BENCH', timestamp '2010-01-01' + k * interval '1 hour',
       case when k % 2 = 0 then 'I' else 'E' end
  from generate_series(0, 2999) n
 cross join lateral generate_series(1, pg_temp.parte_bench(n, 250000, 5000)) k;
insert into dbo.agente_usuario_responsavel_monitoramento_log (sig_agente, usua_responsavel, usuario, dt_hora, tp_acao,
                                                              dt_inclusao)
select pg_temp.sigla_bench(n), 'MONITOR' || (1 + k % 3), 'BENCH', timestamp '2010-01-01' + k * interval '1 hour',
       case when k % 2 = 0 then 'I' else 'E' end, timestamp '2010-01-01'
  from generate_series(0, 2999) n
 cross join lateral generate_series(1, pg_temp.parte_bench(n, 250000, 5000)) k;

-- @part exceptions
-- @done select count(*) >= 100000 from dbo.agentecom_excecao_vigencia v join dbo.agentecom_excecao e using (id_excecao) where e.cod_cnpj_cpf like '88%'
insert into dbo.agentecom_excecao (ds_excecao, sig_agente, cod_cnpj_cpf, usuario_inclusao, dt_inclusao)
select 'EXCECAO BENCH ' || n || '-' || k, pg_temp.sigla_bench(n), pg_temp.cgc_bench(n), 'BENCH',
       timestamp '2020-01-01' + k * interval '1 day'
  from generate_series(0, 2999) n
 cross join lateral generate_series(1, pg_temp.parte_bench(n, 10000, 10)) k;
insert into dbo.agentecom_excecao_vigencia (id_excecao, dt_vigencia, tp_operacao, cod_cidade, peso_inicial, peso_final,
                                            vl_comissao, km_inicial, km_final, vl_km_rodado, usuario_inclusao,
                                            dt_inclusao)
select e.id_excecao, date '2020-01-01' + k * 30, 'T', a.cod_cidade, 0, 100 + k, 5 + k, 100, 999999, 0, 'BENCH',
       timestamp '2020-01-01'
  from dbo.agentecom_excecao e
  join dbo.agente a on a.sigla = e.sig_agente and a.cgc = e.cod_cnpj_cpf
 cross join generate_series(1, 10) k
 where e.cod_cnpj_cpf like '88%';
