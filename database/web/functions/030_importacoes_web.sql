-- Imports of the main menu: the customer's pre-invoice and the staging of the static tariffs.

-- Replaces the pre-invoice work table with the records given, in one statement each, inside the
-- caller's transaction: one line per record, fields separated by tabs in the order fiscal,
-- valor_nf, ad_valor, taxa_entrega, redespacho, outros, frete, peso_total, vol_total, tot_frete
-- (amounts as decimal texts with a point; an empty field is null). Answers the number of
-- records stored.
create function dbo.stored_iae_epson(registros text)
returns integer
language plpgsql volatile as $$
declare
  gravados integer;
begin
  delete from dbo.epson;
  insert into dbo.epson (fiscal, valor_nf, ad_valor, taxa_entrega, redespacho, outros, frete, peso_total,
                         vol_total, tot_frete)
  select c[1], nullif(c[2], '')::numeric(19,4), nullif(c[3], '')::numeric(19,4), nullif(c[4], '')::numeric(19,4),
         nullif(c[5], '')::numeric(19,4), nullif(c[6], '')::numeric(19,4), nullif(c[7], '')::numeric(19,4),
         nullif(c[8], '')::integer, nullif(c[9], '')::integer, nullif(c[10], '')::numeric(19,4)
    from (select string_to_array(l, E'\t') as c
            from string_to_table(stored_iae_epson.registros, E'\n') l
           where l <> '') linhas;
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
