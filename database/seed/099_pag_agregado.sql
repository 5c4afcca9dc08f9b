-- Vehicle categories, the pay item types (the automatic ones are those the pay computation
-- applies, by their ids) and a remuneration table for the contracted van of the demo fleet, so
-- that a manifest liquidated with its driver is paid.
insert into dbo.veiculo_categoria (id_categoria, ds_categoria) values
  (1, 'UTILITÁRIO'), (2, 'VAN'), (3, 'CAMINHÃO 3/4'), (4, 'CAMINHÃO TOCO'), (5, 'CARRETA');

insert into dbo.pag_agregado_tipo (id_pag_agregado_tipo, descricao, vl_uni, aplicacao_automatica, usua_inclusao, dt_inclusao) values
  (1, 'KM RODADO ATÉ 500 KM', 0, true, 'SISTEMA', localtimestamp(0)),
  (2, 'KM RODADO ACIMA DE 500 KM', 0, true, 'SISTEMA', localtimestamp(0)),
  (3, 'DIÁRIA NORMAL', 0, true, 'SISTEMA', localtimestamp(0)),
  (4, 'DIÁRIA EXTRA', 0, true, 'SISTEMA', localtimestamp(0)),
  (5, 'HORA EXTRA NORMAL', 0, true, 'SISTEMA', localtimestamp(0)),
  (6, 'HORA EXTRA 100%', 0, true, 'SISTEMA', localtimestamp(0)),
  (7, 'REFEIÇÃO', 0, true, 'SISTEMA', localtimestamp(0)),
  (8, 'FAIXA DE OPERAÇÕES', 0, true, 'SISTEMA', localtimestamp(0)),
  (9, 'PLANO DE SAÚDE', 0, false, 'SISTEMA', localtimestamp(0)),
  (10, 'PROPAGANDA', 0, false, 'SISTEMA', localtimestamp(0)),
  (11, 'AJUDA DE CUSTO', 50, false, 'SISTEMA', localtimestamp(0)),
  (12, 'PEDÁGIO', 0, false, 'SISTEMA', localtimestamp(0));

insert into dbo.pag_agregado_remuneracao (id_pag_agregado_remuneracao, ds_pag_agregado_remuneracao, dt_inclusao,
                                          usua_inclusao, sig_modeloveiculo, id_categoria)
overriding system value values (1, 'AGREGADO VAN SÃO PAULO', localtimestamp(0), 'SISTEMA', 'VW8', 2);
select setval(pg_get_serial_sequence('dbo.pag_agregado_remuneracao', 'id_pag_agregado_remuneracao'), 1);

insert into dbo.pag_agregado_remuneracao_vigencia (id_pag_agregado_remuneracao, dt_vigencia, valor_km_ate_500_km,
  valor_km_acima_de_500_km, valor_diaria_normal, valor_diaria_extra, valor_hora_extra_normal,
  valor_hora_extra_acrescimo_100, valor_plano_saude, valor_da_refeicao, valor_propaganda, franquia_km, tp_franquia,
  primeiro_dia_franquia, dt_inclusao, usua_inclusao)
values (1, date '2026-01-01', 1.20, 0.90, 180, 90, 15, 30, 120, 25, 0, 100, 'D', 0, localtimestamp(0), 'SISTEMA');

insert into dbo.pag_agregado_remuneracao_faixa (id_pag_agregado_remuneracao_vigencia, faixa_ini, faixa_fim, valor,
                                                dt_inclusao, usua_inclusao)
select v.id_pag_agregado_remuneracao_vigencia, f.ini, f.fim, f.valor, localtimestamp(0), 'SISTEMA'
  from dbo.pag_agregado_remuneracao_vigencia v,
       (values (1, 20, 0), (21, 40, 40), (41, 9999, 80)) as f(ini, fim, valor)
 where v.id_pag_agregado_remuneracao = 1;

update dbo.motorista set id_pag_agregado_remuneracao = 1, reembolsa_refeicao = true, paga_hora_extra = true,
                         expediente_ini = '08:00', expediente_fim = '17:00'
 where cpf = '11144477735';

insert into dbo.pag_agregado_grupo (id, sigla, id_korvelta)
select g.codigo, g.sigla, g.codigo from dbo.grupoempresa g;
