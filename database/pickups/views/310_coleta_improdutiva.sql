-- The unproductive pick-ups as the screen's lookups search them: undecided ones, and those whose
-- charge is still to be decided (neither inactive). The lookups caption the columns.
create view dbo.view_coleta_improdutiva_gerar_nova_coleta as
select i.cod_grupoempresa_coleta as grupo, i.numero_coleta as coleta, i.dh_inclusao as dt_inclusao_pendencia,
       c.cod_cnpj_cpf_remetente as cnpj_remetente, cl.nome as nome_remetente, c.data_hora_para_coleta as dt_para_coleta
  from dbo.coleta_improdutiva i
  join dbo.coleta c on c.cod_grupoempresa = i.cod_grupoempresa_coleta and c.numero_coleta = i.numero_coleta
  left join dbo.cliente cl on cl.codigo_cnpj_cpf = c.cod_cnpj_cpf_remetente
 where i.gerar_nova_coleta is null and i.tp_inativo = 0;

create view dbo.view_coleta_improdutiva_cobrar_coleta as
select i.cod_grupoempresa_coleta as grupo, i.numero_coleta as coleta, i.dh_inclusao as dt_inclusao,
       i.gerar_nova_coleta, i.cod_grupoempresa_coleta_nova as grupo_coleta_nova, i.cod_coleta_nova as coleta_nova,
       c.cod_cnpj_cpf_remetente as cnpj_remetente, cl.nome as nome_remetente
  from dbo.coleta_improdutiva i
  join dbo.coleta c on c.cod_grupoempresa = i.cod_grupoempresa_coleta and c.numero_coleta = i.numero_coleta
  left join dbo.cliente cl on cl.codigo_cnpj_cpf = c.cod_cnpj_cpf_remetente
 where i.gerar_nova_coleta is not null and i.cobrar_coleta is null and i.tp_inativo = 0;
