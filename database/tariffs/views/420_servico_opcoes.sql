-- The searches of a service's options: each row with the service's description and client, and
-- the names of the cities, states or clients it keys.

create view dbo.view_pesquisa_servico as
select s.id_servico, s.cd_cnpj_cpf, s.ds_servico, s.tp_servico, c.nome, s.inativo
  from dbo.servico s
  left join dbo.cliente c on c.codigo_cnpj_cpf = s.cd_cnpj_cpf;

create view dbo.view_pesquisa_servico_cubagem as
select s.cd_cnpj_cpf, s.id_servico, s.ds_servico, b.seq, b.eq_ini, b.eq_fim, b.eq_vl, b.peso_limite
  from dbo.servico_cubagem b
  join dbo.servico s on s.id_servico = b.id_servico;

create view dbo.view_pesquisa_servico_cnpj_cpf as
select sc.cd_cnpj_cpf_servico, sc.cd_cnpj_cpf, c.nome,
       (select string_agg(s.ds_servico, ', ' order by s.ds_servico) from dbo.servico s
         where s.cd_cnpj_cpf = sc.cd_cnpj_cpf_servico) as ds_servico
  from dbo.servico_cnpj sc
  left join dbo.cliente c on c.codigo_cnpj_cpf = sc.cd_cnpj_cpf;

create view dbo.view_pesquisa_servico_estado_siglaaerea as
select e.id_servico, s.cd_cnpj_cpf, s.ds_servico, e.sig_estado, es.descricao, e.sig_siglaaerea
  from dbo.servico_estado_siglaaerea e
  join dbo.servico s on s.id_servico = e.id_servico
  left join dbo.estado es on es.sigla = e.sig_estado;

create view dbo.view_pesquisa_servico_cidade_siglaaerea as
select c.id_servico, s.cd_cnpj_cpf, s.ds_servico, c.id_cidade, ci.descricao, ci.sig_estado, c.sig_siglaaerea,
       c.localizacao, c.redespacho, c.km_rodado
  from dbo.servico_cidade_siglaaerea c
  join dbo.servico s on s.id_servico = c.id_servico
  join dbo.cidade ci on ci.codigo = c.id_cidade;

create view dbo.view_pesquisa_servico_cidade_siglaaerea_trecho as
select t.id_servico, s.cd_cnpj_cpf, s.ds_servico, t.id_cidade, co.descricao, t.id_cidade_destino,
       cd.descricao as descricao_destino, t.sig_siglaaerea, t.sig_siglaaerea_destino, t.redespacho, t.km_rodado
  from dbo.servico_cidade_siglaaerea_trecho t
  join dbo.servico s on s.id_servico = t.id_servico
  join dbo.cidade co on co.codigo = t.id_cidade
  join dbo.cidade cd on cd.codigo = t.id_cidade_destino;

create view dbo.view_pesquisa_servico_generalidade as
select g.id_servico, s.cd_cnpj_cpf, s.ds_servico, g.via, g.loc_origem, g.loc_destino, g.sig_generalidade,
       g.mod_generalidade
  from dbo.servico_generalidade g
  join dbo.servico s on s.id_servico = g.id_servico;

create view dbo.view_pesquisa_servico_localizacao as
select l.id_servico, s.cd_cnpj_cpf, s.ds_servico, l.sig_siglaaerea, l.localizacao
  from dbo.servico_localizacao l
  join dbo.servico s on s.id_servico = l.id_servico;
