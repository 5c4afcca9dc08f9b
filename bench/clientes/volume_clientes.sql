-- Over the dispatch bench's 300,000 clients: 600 contents, 1,000,000 client e-mail addresses,
-- 1,000,000 content links and 3,000,000 NF-e product codes. The first generated client (the
-- heavy one) has 200 addresses, 500 contents and 5,000 product codes on its first content; the
-- others share the rest, three or four of each. Parts as in the other volume files.

-- @part helpers (no check: runs before any part that fills)
create or replace function pg_temp.korv_clientes_bench()
returns table (i integer, cnpj varchar)
language sql stable as $$
  select (row_number() over (order by codigo_cnpj_cpf))::integer - 1, codigo_cnpj_cpf
    from dbo.cliente where codigo_cnpj_cpf like '40%'
$$;

-- @part contents
-- @done select count(*) >= 600 from dbo.conteudo where ds_conteudo like 'BENCH %'
insert into dbo.conteudo (ds_conteudo, exibe_awb, exibe_nd, exibe_coleta, usua_inclusao)
select 'BENCH ' || lpad(n::text, 4, '0'), true, true, true, 'BENCH' from generate_series(1, 600) n;

-- @part client e-mails
-- @done select count(*) >= 1000000 from dbo.cliente_email where email like 'b%@bench.example'
create temp table korv_cli on commit drop as select * from pg_temp.korv_clientes_bench();
create unique index on korv_cli (i);
insert into dbo.cliente_email (codigo_cnpj_cpf, email, sac, cotacao, notifica_ocorrencia)
select c.cnpj, 'b' || n || '@bench.example', true, n % 2 = 0, n % 3 = 0
  from generate_series(0, 999999) n
  join korv_cli c on c.i = case when n < 200 then 0 else 1 + n % ((select count(*) from korv_cli)::integer - 1) end;

-- @part content links
-- @done select count(*) >= 1000000 from dbo.cliente_conteudo cc join dbo.conteudo c using (id_conteudo) where c.ds_conteudo like 'BENCH %'
create temp table korv_cli on commit drop as select * from pg_temp.korv_clientes_bench();
create unique index on korv_cli (i);
create temp table korv_conteudo on commit drop as
select (row_number() over (order by ds_conteudo))::integer - 1 as i, id_conteudo
  from dbo.conteudo where ds_conteudo like 'BENCH %';
create unique index on korv_conteudo (i);
insert into dbo.cliente_conteudo (cod_cnpj_cpf, id_conteudo, exige_nf, exige_cubagem)
select c.cnpj, t.id_conteudo, n % 2 = 0, n % 5 = 0
  from generate_series(0, 499) n
  join korv_cli c on c.i = 0
  join korv_conteudo t on t.i = n;
insert into dbo.cliente_conteudo (cod_cnpj_cpf, id_conteudo, exige_nf, exige_cubagem)
select c.cnpj, t.id_conteudo, n % 2 = 0, n % 5 = 0
  from generate_series(0, 999499) n
  join korv_cli c on c.i = 1 + n % 299999
  join korv_conteudo t on t.i = ((1 + n % 299999) * 7 + (n / 299999) * 13) % 600;

-- @part product codes
-- @done select count(*) >= 3000000 from dbo.conteudo_produto_nfe where codigo_produto_nfe like 'P%'
create temp table korv_pesado on commit drop as
select c.cnpj, (select t.id_conteudo from dbo.conteudo t where t.ds_conteudo = 'BENCH 0001') as id_conteudo
  from pg_temp.korv_clientes_bench() c where c.i = 0;
insert into dbo.conteudo_produto_nfe (cod_cnpj_cpf, id_conteudo, codigo_produto_nfe, tp_aplica_qtde_pecas)
select p.cnpj, p.id_conteudo, 'P' || lpad(n::text, 6, '0'), n % 2 from korv_pesado p, generate_series(1, 5000) n;
insert into dbo.conteudo_produto_nfe (cod_cnpj_cpf, id_conteudo, codigo_produto_nfe, tp_aplica_qtde_pecas)
select cc.cod_cnpj_cpf, cc.id_conteudo, 'P' || cc.id_conteudo || '-' || k, k % 2
  from dbo.cliente_conteudo cc join dbo.conteudo t using (id_conteudo), generate_series(1, 3) k
 where t.ds_conteudo like 'BENCH %' and cc.cod_cnpj_cpf <> (select cnpj from korv_pesado);
