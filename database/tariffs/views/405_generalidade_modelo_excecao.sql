-- The searches of the surcharge exceptions of a tariff, with the names a clerk recognises.
create view dbo.view_pesquisa_tarifa_generalidade_excessao as
select e.tipo_tarifa, e.sig_tarifa, e.mod_tarifa, e.id_cidade_origem, e.id_cidade_destino, e.via,
       e.sig_generalidade, e.mod_generalidade, o.descricao as cidade_orig, d.descricao as cidade_dest,
       g.descricao as ds_generalidade
  from dbo.tarifa_generalidade_excessao e
  join dbo.cidade o on o.codigo = e.id_cidade_origem
  join dbo.cidade d on d.codigo = e.id_cidade_destino
  join dbo.generalidade g on g.sig_grupocliente = e.sig_generalidade and g.sequencia = e.mod_generalidade;

create view dbo.view_pesquisa_tarifa_generalidade_excessao_siglaaerea as
select e.tipo_tarifa, e.sig_tarifa, e.mod_tarifa, e.sig_origem, e.sig_destino, e.via, e.cd_cnpj_cpf,
       e.sig_generalidade, e.mod_generalidade, g.descricao as ds_generalidade
  from dbo.tarifa_generalidade_excessao_siglaaerea e
  join dbo.generalidade g on g.sig_grupocliente = e.sig_generalidade and g.sequencia = e.mod_generalidade;

-- `tarifa` (kind and group, "APAD") lets the search keep to one tariff and one client at once.
create view dbo.view_pesquisa_tarifa_generalidade_redespacho as
select e.tipo_tarifa, e.sig_tarifa, e.mod_tarifa, e.cod_cnpj_cpf, e.sig_generalidade, e.mod_generalidade,
       g.descricao as ds_generalidade, e.tipo_tarifa || e.sig_tarifa as tarifa
  from dbo.tarifa_generalidade_excessao_redespacho e
  join dbo.generalidade g on g.sig_grupocliente = e.sig_generalidade and g.sequencia = e.mod_generalidade;

create view dbo.view_pesquisa_tarifa_generalidade_excessao_siglaaerea_localizacao as
select e.tipo_tarifa, e.sig_tarifa, e.mod_tarifa, e.sig_origem, e.sig_destino, e.via, e.localizacao,
       e.sig_generalidade, e.mod_generalidade, g.descricao as ds_generalidade
  from dbo.tarifa_generalidade_excessao_siglaaerea_localizacao e
  join dbo.generalidade g on g.sig_grupocliente = e.sig_generalidade and g.sequencia = e.mod_generalidade;
