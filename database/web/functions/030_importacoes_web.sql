-- Imports of the main menu: the customer's pre-invoice and the staging of the static tariffs.

-- Replaces the pre-invoice work table with the records given (a JSON array of objects with the
-- keys fiscal, valor_nf, ad_valor, taxa_entrega, redespacho, outros, frete, peso_total,
-- vol_total, tot_frete; amounts as decimal texts with a point), in one statement each, inside
-- the caller's transaction. Answers the number of records stored.
create function dbo.stored_iae_epson(registros json)
returns integer
language plpgsql volatile as $$
declare
  gravados integer;
begin
  delete from dbo.epson;
  insert into dbo.epson (fiscal, valor_nf, ad_valor, taxa_entrega, redespacho, outros, frete, peso_total,
                         vol_total, tot_frete)
  select r.fiscal, r.valor_nf, r.ad_valor, r.taxa_entrega, r.redespacho, r.outros, r.frete, r.peso_total,
         r.vol_total, r.tot_frete
    from json_to_recordset(stored_iae_epson.registros)
           as r(fiscal varchar(7), valor_nf numeric(19,4), ad_valor numeric(19,4), taxa_entrega numeric(19,4),
                redespacho numeric(19,4), outros numeric(19,4), frete numeric(19,4), peso_total integer,
                vol_total integer, tot_frete numeric(19,4));
  get diagnostics gravados = row_count;
  return gravados;
end;
$$;

-- Prepares the staging tables of the static tariff import: step 0 empties them before a sheet is
-- read; step 1 (the sheet was not read) empties them again so that no half import is left.
-- Answers the step.
create function dbo.stored_importa_tarifas_prepara_tabelas(etapa integer)
returns integer
language plpgsql volatile as $$
begin
  if stored_importa_tarifas_prepara_tabelas.etapa not in (0, 1) then
    raise exception 'Etapa inválida da importação de tarifas: %', stored_importa_tarifas_prepara_tabelas.etapa;
  end if;
  delete from dbo.tarimporta;
  delete from dbo.tarimporta_fxpeso;
  return stored_importa_tarifas_prepara_tabelas.etapa;
end;
$$;
