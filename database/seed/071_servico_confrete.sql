-- A demo confrete rule: the demo company's conventional air service switches to its emergency
-- one on an express-tariff waybill of the national airline group paid at origin, but stays
-- conventional between Guarulhos and Confins (either way). The carrier groups and
-- carriers are added only when the carrier register has not seeded them.
insert into dbo.grupo_transportadora (descricao)
select v.descricao
  from (values ('CIA AEREA NACIONAL'), ('CIA AEREA REGIONAL')) as v (descricao)
 where not exists (select 1 from dbo.grupo_transportadora g where g.descricao = v.descricao);

insert into dbo.transportadora (sigla, nome, id_grupotransportadora)
select v.sigla, v.nome, g.id_grupotransportadora
  from (values ('CAN', 'CIA AEREA NACIONAL DEMONSTRACAO', 'CIA AEREA NACIONAL'),
               ('CAR', 'CIA AEREA REGIONAL DEMONSTRACAO', 'CIA AEREA REGIONAL')) as v (sigla, nome, grupo)
  join dbo.grupo_transportadora g on g.descricao = v.grupo
on conflict (sigla) do nothing;

insert into dbo.confrete_servico (id_grupotransportadora, tp_tarifa_cia, tp_frete, tp_emergencia, id_servico_aux,
                                  id_servico, usuario_alteracao, dt_alteracao)
select g.id_grupotransportadora, 'X', 'C', false, a.id_servico, d.id_servico, 'ADMIN', localtimestamp
  from dbo.grupo_transportadora g
  join dbo.servico a on a.cd_cnpj_cpf = '33987654000100' and a.ds_servico = 'AEREO CONVENCIONAL'
  join dbo.servico d on d.cd_cnpj_cpf = '33987654000100' and d.ds_servico = 'AEREO EMERGENCIAL'
 where g.descricao = 'CIA AEREA NACIONAL';

insert into dbo.confrete_servico_excecao (id_servico_confrete, sig_origem, sig_destino, id_servico,
                                          criterio_inverso, usua_inclusao)
select d.id_servico, 'GRU', 'CNF', e.id_servico, true, 'ADMIN'
  from dbo.servico d
  join dbo.servico e on e.cd_cnpj_cpf = d.cd_cnpj_cpf and e.ds_servico = 'AEREO CONVENCIONAL'
 where d.cd_cnpj_cpf = '33987654000100' and d.ds_servico = 'AEREO EMERGENCIAL';

-- The rights of the confrete screen of the services hub (a screen that is no item of the menu);
-- the administrator may use it.
insert into dbo.modulomenunivel4 (desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4)
values ('OPERACIONAL', 'Tarifa', 'Serviços', 'Cadastro de Confrete x Serviços');
insert into dbo.acessonivel4btn (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4,
                                 desc_btn, enabled_btn)
select 1, 'ADMIN', 'OPERACIONAL', 'Tarifa', 'Serviços', 'Cadastro de Confrete x Serviços', b, 'S'
  from unnest(array['Incluir', 'Alterar', 'Excluir']) b
on conflict do nothing;
