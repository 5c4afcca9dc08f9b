-- The search of "Generalidade x Localização": a client's rows with the names of their sets.
create view dbo.view_pesquisa_tarifa_generalidade as
select t.cod_cnpj_cpf, t.tipo_tarifa, t.sig_tarifa, t.mod_tarifa, t.loc_origem, t.loc_destino,
       t.sig_generalidade, t.mod_generalidade, g.descricao as ds_generalidade,
       t.sig_generalidade_fob, t.mod_generalidade_fob, f.descricao as ds_generalidade_fob
  from dbo.tarifa_generalidade t
  join dbo.generalidade g on g.sig_grupocliente = t.sig_generalidade and g.sequencia = t.mod_generalidade
  left join dbo.generalidade f on f.sig_grupocliente = t.sig_generalidade_fob and f.sequencia = t.mod_generalidade_fob;
