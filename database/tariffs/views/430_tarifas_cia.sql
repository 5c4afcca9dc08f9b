-- The airlines' miscellaneous services (express and others) as their lookup lists them.
create view dbo.view_pesquisatarawbexpressavarig as
select e.id_servicotransp, coalesce(e.ds_servicotransp, e.ds_servico)::varchar(255) as ds_servicotransp,
       e.sig_transportadora, e.expresso, e.tp_inativo
  from dbo.tarawbexpressavarig e;

-- The airlines that have AWB fees, as the AWB tariff lookup lists them.
create view dbo.view_pesquisatarawb as
select c.sig_transportadora, t.nome
  from dbo.tarawbcia c
  join dbo.transportadora t on t.sigla = c.sig_transportadora;

-- The charter sheet's columns (row 1 of its template), the band's end named "ATE_KG".
create view dbo.view_importa_tarawbcharter as
select c.sig_transportadora, c.sig_origem, c.sig_destino, c.vigencia, c.tarifa_sharter, c.limite_sharter,
       c.exced_sharter, c.faixa2_sharter as ate_kg, c.validade
  from dbo.tarawbcharter c;
