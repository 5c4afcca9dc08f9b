-- The pick-up header of the pick-up's notes lookup.
create view dbo.view_pesquisa_coleta_nd as
select c.cod_cnpj_cpf_remetente, c.data_hora_emissao, c.cod_grupoempresa, c.numero_coleta,
       c.data_hora_para_coleta
  from dbo.coleta c;
