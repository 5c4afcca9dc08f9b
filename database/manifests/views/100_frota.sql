-- The sources of the fleet lookups. Filter columns stay plain columns of the base tables so that
-- the lookup indexes are reached through the views.

create view dbo.view_pesquisaveiculo as
select v.placa, v.nome, m.descricao as descmodveiculo, c.descricao as descidade, v.ativo,
       v.cod_grupoempresa, v.tp_propriedade, v.sig_modeloveiculo
  from dbo.veiculo v
  left join dbo.modeloveiculo m on m.sigla = v.sig_modeloveiculo
  left join dbo.cidade c on c.codigo = v.cod_cidade_placa;

-- The vehicle with its model and class, as the manifest screen checks a typed plate.
create view dbo.view_veiculo_modelo as
select v.placa, v.nome, v.cnpj_cpf, v.tp_propriedade, v.ativo, v.id_operacao, v.sig_modeloveiculo,
       m.descricao as descmodveiculo, m.sig_veiculo_classificacao, m.quant_capacidade
  from dbo.veiculo v
  left join dbo.modeloveiculo m on m.sigla = v.sig_modeloveiculo;

create view dbo.view_pesquisamodeloveiculo as
select m.sigla, m.descricao, m.quant_capacidade, m.sig_veiculo_classificacao
  from dbo.modeloveiculo m;

create view dbo.view_pesquisaoperador as
select o.matricula, o.id_operador, o.nome, o.apelido, o.cpf,
       case when o.inativo then 1 else 0 end as inativo, o.cod_grupoempresa, o.tp_operador
  from dbo.operador o;

create view dbo.view_pesquisamotorista as
select m.cpf, m.nome, m.apelido, m.telefone, m.contato, m.ativo, m.cod_grupoempresa, m.tp_motorista,
       m.endereco_log, m.endereco, m.endereco_nr, m.endereco_compl, m.bairro, m.cep, c.descricao as cidade,
       c.sig_estado
  from dbo.motorista m
  left join dbo.cidade c on c.codigo = m.cod_cidade;
