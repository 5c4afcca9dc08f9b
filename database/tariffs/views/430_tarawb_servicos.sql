-- The airlines' miscellaneous services (express and others) as their lookup lists them.
create view dbo.view_pesquisatarawbexpressavarig as
select e.id_servicotransp, coalesce(e.ds_servicotransp, e.ds_servico)::varchar(255) as ds_servicotransp,
       e.sig_transportadora, e.expresso, e.tp_inativo
  from dbo.tarawbexpressavarig e;
