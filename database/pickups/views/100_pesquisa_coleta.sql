-- The pick-up lookup: orders by group, number, sender and when to collect.
create view dbo.view_pesquisacoleta as
select c.cod_grupoempresa, c.numero_coleta, c.sigla_grupoempresa, c.cod_cnpj_cpf_remetente, cl.nome,
       c.data_hora_para_coleta, c.sig_dest_aerea, c.status
  from dbo.coleta c
  left join dbo.cliente cl on cl.codigo_cnpj_cpf = c.cod_cnpj_cpf_remetente;

-- The kinds of operation a pick-up may take.
create view dbo.view_pesquisaoperacaomodalcoleta as
select m.id_modal, m.ds_modal, m.tp_emergencia, m.tp_exigekm
  from dbo.operacao_modal m
 where m.aplica_em_coleta;
