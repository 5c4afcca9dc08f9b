-- The general report of the loss cases, offered by the loss-case screen ("Planilha de NDs em
-- Prejuízo"), under its named right, granted to the administrator.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs,
                                  sql_parametros, sql_comando, cb_relatorio, tp_grafico, param_upload)
values
  (2200, 'Planilha de NDs em Prejuízo', 'GERAL', 'dbo.stored_relgeral_nds_prejuizo', 'FIELD0:integer',
   'planImpPrazoNDsRel.xlsx', 'A1', 'A3', 'select 1 as "Grupo"', 'exec dbo.stored_relgeral_nds_prejuizo :Field0',
   'NDs em Prejuízo do grupo @1', false, null);

insert into dbo.modulomenunivel4 (desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4)
values ('OPERACIONAL', 'Relatório', 'Relatórios Gerais', 'Planilha de NDs em Prejuízo');
insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, enabled_menu)
values (1, 'ADMIN', 'OPERACIONAL', 'Relatório', 'Relatórios Gerais', 'Planilha de NDs em Prejuízo', 'S')
on conflict (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4)
  do update set enabled_menu = 'S';

-- The steps back of the status revert, by kind, as each document's statuses follow one another.
-- A note (0) goes back to the status it had before any step after liberated; a pick-up order (1)
-- carried out is open again; an AWB (2) goes liberated, in transfer, on a manifest, delivered;
-- a manifest (4) liquidated is in transit again; an invoice (6) pending, protested, settled or
-- bad debt; a carrier invoice (9) paid is released again. A cancelled document stays cancelled.
insert into dbo.reverte_status_regra (tipo, de, para, recusa) values
  (0, 'A', null, null), (0, 'T', null, null), (0, 'R', null, null), (0, 'E', null, null), (0, 'V', null, null),
  (0, 'D', null, null), (0, 'Z', null, null), (0, 'I', null, null), (0, 'S', null, null), (0, 'X', null, null),
  (0, 'C', null, 'Nota de Despacho cancelada não pode ser revertida.'),
  (1, 'E', 'L', null),
  (1, 'C', null, 'Ordem de Coleta cancelada não pode ser revertida.'),
  (2, 'T', 'L', null),
  (2, 'R', 'T', null),
  (2, 'E', null, null),
  (2, 'C', null, 'Conhecimento Aéreo cancelado não pode ser revertido.'),
  (4, 'E', 'L', null),
  (4, 'C', null, 'Romaneio estornado não pode ser revertido.'),
  (6, 'T', 'P', null),
  (6, 'B', null, null),
  (6, 'I', null, null),
  (6, 'C', null, 'Fatura cancelada não pode ser revertida.'),
  (9, 'P', 'L', null);

-- The access levels of the second result report (RPO).
insert into dbo.nivel_rpo (ds_nivel) values ('COMERCIAL'), ('DIRETORIA'), ('GERÊNCIA'), ('OPERACIONAL');
-- The columns of the RPO, enabled for every level until the levels are set.
insert into dbo.rpo_colunas (nivel, coluna, enabled)
select n.id_nivel, c.coluna, 'S'
  from dbo.nivel_rpo n
 cross join (values (1, 'AWB'), (2, 'CLIENTE'), (3, 'TRECHO'), (4, 'RECEITA'), (5, 'CUSTO'), (6, 'RESULTADO'))
            as c(ordem, coluna)
 order by n.id_nivel, c.ordem;
-- The columns of the RP, enabled for every commercial level until the levels are set.
insert into dbo.rp_colunas (nivel, coluna, enabled)
select n.nivel, c.coluna, 'S'
  from (values (4), (3), (2), (1)) as n(nivel)
 cross join (values (1, 'AWB'), (2, 'CLIENTE'), (3, 'RECEITA'), (4, 'CUSTO'), (5, 'RESULTADO')) as c(ordem, coluna)
 order by n.nivel desc, c.ordem;
