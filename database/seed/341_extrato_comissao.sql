-- The agent's commission statement sheet in the report catalog, and the copy of statement mails
-- (the commission desk's address, kept by the desk in CONFIGEMAIL).
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values
  (2180, 'Extrato de Comissão', 'PAGOP', 'comissao_agentes.stored_movimento_comissao_extrato',
   'dtinicial:varchar,dtfinal:varchar,session:varchar,agente:varchar,acao:varchar,libpgto:boolean',
   'PlanAgenteExtratoComissao.xlsx', 'A1', 'A9');

insert into dbo.configemail (dsform, cdsessao, emaillist, emailalias)
values ('FExtratoComissao', 'cmdEnviarClick', 'comissoes@korvelta.com.br', 'Comissões');
