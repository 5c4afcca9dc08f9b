-- Over the dispatch bench's volumes (300,000 clients, 2,000,000 dispatch notes): 200,000 web
-- accounts, 100,000 bank outposts, an e-mail for every generated client, the generated notes'
-- returnable documents (one note in three carries a signed receipt) and the agents of the cities
-- (agent "AGB" serves one city in ten). Parts as in the other volume files.

-- @part client e-mails
-- @done select count(distinct email) >= 300000 from dbo.cliente where codigo_cnpj_cpf like '40%' and email like 'bench%'
update dbo.cliente set email = 'bench' || codigo_cnpj_cpf || '@cliente.example'
 where codigo_cnpj_cpf like '40%';

-- @part web accounts
-- @done select count(*) >= 200000 from dbo.senha_internet where usuario like 'WEB%'
insert into dbo.senha_internet (usuario, codigo_cnpj_cpf, tipo, senha, grupo_empresa, sigla_agente, email, nivel,
                                idsessao, qtde_acessos)
select 'WEB' || lpad(n::text, 6, '0'), pg_temp.korv_cnpj(40000000 + n % 300000), 'C', md5(n::text), 1, 'SAO',
       'WEB' || n || '@CLIENTE.EXAMPLE', 1, md5('s' || n), n % 50
  from generate_series(0, 199999) n;

-- @part outposts
-- @done select count(*) >= 100000 from dbo.cliente_pab where un_bdu like 'B%'
create temp table korv_cli_pab on commit drop as
select row_number() over (order by codigo_cnpj_cpf)::integer - 1 as i, codigo_cnpj_cpf as cnpj
  from dbo.cliente where codigo_cnpj_cpf like '40%';
create unique index on korv_cli_pab (i);
insert into dbo.cliente_pab (cod_cnpj_cpf_matriz, cod_cnpj_cpf, un_bdu, cd_site, endereco, cod_cidade, usua_inclusao)
select m.cnpj, o.cnpj, 'B' || lpad(n::text, 7, '0'), 'SITE ' || n % 1000, 'RUA BENCH ' || n,
       (select min(codigo) from dbo.cidade), 'BENCH'
  from generate_series(0, 99999) n
  join korv_cli_pab o on o.i = n % (select count(*) from korv_cli_pab)
  join korv_cli_pab m on m.i = (n / 100) * 100;

-- @part agents of the cities
-- @done select exists (select 1 from dbo.agente where sigla = 'AGB') and exists (select 1 from dbo.cidade where sig_agente = 'AGB')
insert into dbo.agente (sigla, nome, mail) values ('AGB', 'AGENTE BENCH', 'ops@agb.example; fin@agb.example')
on conflict do nothing;
update dbo.cidade set sig_agente = 'AGB' where codigo % 10 = 0;

-- @part returnable documents
-- @done select count(*) >= 600000 from dbo.docto_diversos_item where num_docto_div like 'RB%'
insert into dbo.docto_diversos_item (tp_doc, sig_grupo_emp, num_doc, id_docto, num_docto_div)
select 'E', g.sigla, n.numero_nd::varchar, (select min(id_docto) from dbo.docto_diversos where retornavel),
       'RB' || n.numero_nd
  from dbo.nota_despacho n join dbo.grupoempresa g on g.codigo = n.cod_grupoempresa
 where n.numero_nd % 3 = 0;
analyze dbo.docto_diversos_item;
