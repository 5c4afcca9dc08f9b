-- The road operation's billing for the demo: its customer group, branch siglas, the billing
-- clerk, two services (one counting events per manifest), proof statuses, and one pouch in
-- transit with three orders (one of them with two NFs).
insert into vev.tbdgrupocliente (id_grupocliente, ds_grupocliente) values (1, 'VEV');
update vev.tbdgrupo set id_grupocliente = 1,
       cd_grupo = case id_grupo when 10 then 'SPO' when 20 then 'BHZ' when 30 then 'RIO' end;

insert into vev.tbdusuario (ds_usuario, id_grupo, faturista) values ('ADMIN', 10, true);

insert into vev.tbdconfigrelitem (id_item, ds_relatorio_item, id_relatorio, id_grupo, tp_valida_faturamento, cmd_sql) values
  (1, 'ENTREGA EXPRESSA', 2, 10, true, 'prefatura_padrao'),
  (2, 'ENTREGA PROGRAMADA', 2, 10, true, 'prefatura_padrao');
select setval(pg_get_serial_sequence('vev.tbdconfigrelitem', 'id_item'), 2);

insert into vev.tbdservico (id_grupo, id_servico, tp_eventoporrol, vl_evento, pc_advalorem) values
  (10, 1, false, 35.5000, 0.003000),
  (10, 2, true, 120.0000, 0.002000);
insert into vev.tbdprefixo (id_grupo, cd_prefixo, id_servico) values (10, 'EXP', 1), (10, 'PRG', 2);

insert into vev.tbdcomprovantestatus (id_status, ds_status) values
  (1, 'Em Trânsito'), (5, 'Recebido'), (6, 'Extraviado'), (7, 'Devolvido');

insert into vev.tbdvalidacaomotivo (id_validacaomotivo, ds_validacaomotivo, cmd_sql) values
  (0, 'SEM MOTIVO', null),
  (1, 'DATA DE ENTREGA DIVERGENTE', 'corrige_data_entrega'),
  (2, 'PEDIDO EM DUPLICIDADE', null);

insert into vev.cliente (ds_razaosocial, cd_cnpjcpf, ds_cidade, cd_uf) values
  ('VEV DISTRIBUICAO LTDA', '11222333000181', 'SAO PAULO', 'SP');

insert into vev.tbdmalote (id_malote, id_status, dt_envio, id_usuario)
select 1001, 1, localtimestamp(0) - interval '2 days', u.id_usuario from vev.tbdusuario u where u.ds_usuario = 'ADMIN';

with novos as (
  insert into vev.pedido (sig_grupo, cd_prefixo, cd_pedido, id_status, id_cliente, qt_volumes, vl_notafiscal,
                          dt_emissao, dt_entrega, qt_eventos)
  select 'SPO', v.prefixo, v.numero, 3, c.id_cliente, 1, v.valor, localtimestamp(0) - interval '5 days',
         localtimestamp(0) - interval '3 days', v.eventos
    from vev.cliente c,
         (values ('EXP', '500101', 1500.00, 2), ('EXP', '500102', 800.00, 1), ('PRG', '500103', 2400.00, 1))
           as v (prefixo, numero, valor, eventos)
   where c.cd_cnpjcpf = '11222333000181'
  returning id_pedido, cd_prefixo, cd_pedido
)
insert into vev.tbdnotafiscalcomprovantes (id_grupo, cd_prefixo, id_pedido, cd_notafiscal, vl_notafiscal, id_malote)
select 10, n.cd_prefixo, n.id_pedido, nf.numero, nf.valor, 1001
  from novos n
  join (values ('500101', '70001', 1000.00), ('500101', '70002', 500.00), ('500102', '70003', 800.00),
               ('500103', '70004', 2400.00)) as nf (pedido, numero, valor) on nf.pedido = n.cd_pedido;

-- What the lists show of the seeded orders besides their key.
update vev.pedido p
   set cd_emergencycode = 'E' || right(p.cd_pedido, 3), cd_matricula = 'M' || right(p.cd_pedido, 4),
       ds_requisitante = 'ALMOXARIFADO CENTRAL', cd_chamado = 'CH-' || p.cd_pedido, ds_prazo = '2 DIAS ÚTEIS',
       dt_coleta = p.dt_emissao + interval '4 hours', dt_limite = p.dt_emissao + interval '3 days', km_rodado = 42
 where p.cd_pedido in ('500101', '500102', '500103');
update vev.cliente set ds_rota = 'ROTA SP-CENTRO', ds_classificacao = 'CENTRO DE DISTRIBUIÇÃO'
 where cd_cnpjcpf = '11222333000181';

-- An open invoice of the road customer whose cost-centre service stands for road service 1 of
-- group 10, with its invoicing period: the pre-invoice of a fresh install has an invoice to join.
insert into dbo.centro_de_custo_faturamento_periodo (ds_cc_periodo) values ('DEZEMBRO/2026 RODOVIÁRIO');
insert into dbo.centro_de_custo_operacao (ds_cc_oper) values ('OPERAÇÃO RODOVIÁRIA VEV');
insert into dbo.centro_de_custo_servico (ds_cc_servico) values ('ENTREGA EXPRESSA RODOVIÁRIA');
insert into dbo.centro_de_custo_localidade (ds_cc_loc, id_grupo_rodoviario) values ('VEV SÃO PAULO', 10);
insert into dbo.centro_de_custo_servico_rodoviario (id_cc_servico, id_cc_loc, id_servico_rod)
select s.id_cc_servico, l.id_cc_loc, 1
  from dbo.centro_de_custo_servico s, dbo.centro_de_custo_localidade l
 where s.ds_cc_servico = 'ENTREGA EXPRESSA RODOVIÁRIA' and l.ds_cc_loc = 'VEV SÃO PAULO';
insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, sig_banco, data_vencimento)
  values (1, 90001, '11222333000181', 'BB', timestamp '2027-01-10 00:00');
insert into dbo.fatura_centro_de_custo_operacao_servico (cod_grupoempresa, numero_fat, id_cc_oper, id_cc_servico, id_cc_periodo)
select 1, 90001, o.id_cc_oper, s.id_cc_servico, p.id_cc_periodo
  from dbo.centro_de_custo_operacao o, dbo.centro_de_custo_servico s, dbo.centro_de_custo_faturamento_periodo p
 where o.ds_cc_oper = 'OPERAÇÃO RODOVIÁRIA VEV' and s.ds_cc_servico = 'ENTREGA EXPRESSA RODOVIÁRIA'
   and p.ds_cc_periodo = 'DEZEMBRO/2026 RODOVIÁRIO';
