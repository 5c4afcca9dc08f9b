-- The payer classifications offered by the surcharge screen's "Taxa Extra" lookup: each paying
-- CNPJ of a client classification, with the classification's description and the payer's name.
create view dbo.view_pesquisa_cliente_classificacao_cnpj as
select p.id_cliente_classificacao_cnpj, p.cd_cnpj_cpf_pagador, p.id_cliente_classificacao,
       c.ds_classificacao, k.nome
  from dbo.cliente_classificacao_cnpj p
  join dbo.cliente_classificacao c on c.id_cliente_classificacao = p.id_cliente_classificacao
  left join dbo.cliente k on k.codigo_cnpj_cpf = p.cd_cnpj_cpf_pagador;
