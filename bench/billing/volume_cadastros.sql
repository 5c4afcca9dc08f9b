-- The billing registers of a large forwarder: 300,000 clients (tax ids "6" and thirteen digits),
-- each in one company group of the group-by-client table (300,000 rows); 300 invoicing periods of
-- 1,000 clients each and an empty bench period "BENCH IMPORTACAO"; 250,000 dispatch notes of
-- group 2 (numbers from 60,000,001) with four unbilled-ND justifications each (1,000,000 rows).
-- The rows come from generate_series, so a rebuilt database gets the same ones. Parts as in the
-- other volume files: "-- @part NAME", "-- @done QUERY".

-- @part clients
-- @done select count(*) >= 300000 from dbo.cliente where codigo_cnpj_cpf like '6%' and length(codigo_cnpj_cpf) = 14
set local session_replication_role = replica;
insert into dbo.cliente (codigo_cnpj_cpf, tipo_fj, nome, cod_grupoempresa, usuario)
select '6' || lpad(i::text, 13, '0'), 'J', 'CLIENTE BENCH ' || i, 1 + i % 3, 'ADMIN'
  from generate_series(0, 299999) i
on conflict do nothing;

-- @part group by client
-- @done select count(*) >= 300000 from dbo.grupoempresacliente where codigo_cnpj_cpf like '6%'
set local session_replication_role = replica;
insert into dbo.grupoempresacliente (codigo, codigo_cnpj_cpf, ativa_radical, nr_proxima_fatura)
select g.codigos[1 + i % g.n], '6' || lpad(i::text, 13, '0'), true, 1 + i % 1000
  from generate_series(0, 299999) i
 cross join (select array_agg(codigo order by codigo) as codigos, count(*)::integer as n from dbo.grupoempresa) g
on conflict do nothing;

-- @part periods
-- @done select exists (select 1 from dbo.centro_de_custo_faturamento_periodo where ds_cc_periodo = 'BENCH IMPORTACAO')
set local session_replication_role = replica;
insert into dbo.centro_de_custo_faturamento_periodo (ds_cc_periodo, dt_periodo_ini, dt_periodo_fim)
select 'PERIODO BENCH ' || p, date '2000-01-01' + p * 30, date '2000-01-01' + p * 30 + 29
  from generate_series(1, 300) p;
insert into dbo.centro_de_custo_faturamento_periodo_cliente (id_cc_periodo, cd_cnpj_cpf)
select pe.id_cc_periodo, '6' || lpad(((pe.n * 1000 + i) % 300000)::text, 13, '0')
  from (select id_cc_periodo, row_number() over (order by id_cc_periodo) as n
          from dbo.centro_de_custo_faturamento_periodo where ds_cc_periodo like 'PERIODO BENCH %') pe
 cross join generate_series(0, 999) i;
insert into dbo.centro_de_custo_faturamento_periodo (ds_cc_periodo) values ('BENCH IMPORTACAO');

-- @part justifications
-- @done select count(*) >= 1000000 from dbo.nota_despacho_justifica_faturamento
set local session_replication_role = replica;
insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf,
                               dest_cod_cnpj_cpf, valor_tot_frete_nd, data_emissao, rem_siglaaerea, dest_siglaaerea, tipo_tabela)
select 2, 60000000 + i, 'BHZ', 'E', 'C', '6' || lpad((i % 300000)::text, 13, '0'),
       '6' || lpad(((i + 1) % 300000)::text, 13, '0'), 10 + i % 500, timestamp '2025-01-01' + make_interval(mins => i),
       'GRU', 'CNF', 'A'
  from generate_series(1, 250000) i
on conflict do nothing;
insert into dbo.nota_despacho_justifica_faturamento
  (cod_grupoempresa, numero_nd, seq, id_tp_motivo, id_motivo, dt_hora, usuario, observacao)
select 2, 60000000 + i, s, 15, 1 + s % 2, timestamp '2025-01-01' + make_interval(mins => i, secs => s), 'ADMIN',
       'JUSTIFICATIVA ' || s || ' DA ND ' || i
  from generate_series(1, 250000) i cross join generate_series(1, 4) s;
select pg_temp.korv_acerta_numeracao_nd();
