-- The confrete-rule lookup of the services hub: one row per rule with the descriptions of its
-- carrier group and of its two services, and the client of the rule (the client of the service
-- the rule applies to), by which the hub restricts it.
create view dbo.view_pesquisa_confrete_servico as
  select r.id_confrete_servico, d.ds_servico, r.id_servico, g.descricao, r.id_grupotransportadora,
         a.ds_servico as ds_servico_auxiliar, r.id_servico_aux, r.tp_tarifa_cia, r.tp_frete, r.tp_emergencia,
         a.cd_cnpj_cpf
    from dbo.confrete_servico r
    join dbo.servico a on a.id_servico = r.id_servico_aux
    join dbo.grupo_transportadora g on g.id_grupotransportadora = r.id_grupotransportadora
    left join dbo.servico d on d.id_servico = r.id_servico;

-- The carrier-group lookup: each group with each of its carriers (a group without carriers
-- once, without sigla), so that a group is also found by the sigla of one of its airlines.
create view dbo.view_pesquisa_grupo_transportadora as
  select g.descricao, g.id_grupotransportadora, t.sigla, t.nome
    from dbo.grupo_transportadora g
    left join dbo.transportadora t on t.id_grupotransportadora = g.id_grupotransportadora;
