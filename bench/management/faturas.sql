-- Invoices over the dispatch bench's notes, laid over its volumes: 300,000 invoices of the last
-- years, each of about seven generated notes (about 2,000,000 invoice items in
-- all; every generated note on one invoice), one invoice in 50 cancelled, and a seller for one
-- generated client in three. Parts as in the dispatch bench's volume file.

-- @part invoices
-- @done select exists (select 1 from dbo.faturaitem where num_fat >= 5000000)
create temp table korv_nd_fatura on commit drop as
select nd.cod_grupoempresa, nd.numero_nd, nd.data_emissao,
       case nd.cif_fob when 'F' then nd.dest_cod_cnpj_cpf else nd.rem_cod_cnpj_cpf end as pagador,
       row_number() over (order by nd.data_emissao, nd.cod_grupoempresa, nd.numero_nd) - 1 as k
  from dbo.nota_despacho nd
 where nd.rem_cod_cnpj_cpf like '40%' and coalesce(nd.status, '') <> 'C';
insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, data_emissao, tot_bruto, tot_liquido, status_pcbi)
select distinct on (5000000 + k / 7) cod_grupoempresa, 5000000 + (k / 7)::integer, pagador, data_emissao + interval '10 days',
       0, 0, case when (k / 7) % 50 = 0 then 'C' else 'P' end
  from korv_nd_fatura order by 5000000 + k / 7, k;
insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd)
select f.cod_grupoempresa, f.numero_fat, n.cod_grupoempresa, n.numero_nd
  from korv_nd_fatura n join dbo.fatura f on f.numero_fat = 5000000 + (n.k / 7)::integer;
insert into dbo.vendedor (nome) select 'VENDEDOR BENCH ' || g from generate_series(1, 200) g
 where not exists (select 1 from dbo.vendedor where nome like 'VENDEDOR BENCH %');
insert into dbo.vendedor_cliente (cod_vendedor, cod_cnpj_cpf)
select (select min(codigo) from dbo.vendedor where nome like 'VENDEDOR BENCH %') + (row_number() over () % 200)::integer,
       c.codigo_cnpj_cpf
  from dbo.cliente c where c.codigo_cnpj_cpf like '40%' and abs(hashtext(c.codigo_cnpj_cpf)) % 3 = 0
on conflict do nothing;
analyze dbo.fatura;
analyze dbo.faturaitem;
analyze dbo.vendedor_cliente;
