-- The total freight of a dispatch note from its charge components.

-- Adds up the charge components of a dispatch note into its total freight and gives back every
-- component as it counts. Rules (database/dispatch/PRICING.md, "Totals"):
--   - a missing component counts 0; a negative component or discount is refused (a negative
--     charge is a typing or pricing fault, never a charge of its opposite);
--   - gross = tariff + ad valorem + pick-up + dispatch + delivery + hot situation + redispatch
--     + Suframa + others + emergency + packing + increase (`acrescimo_valor`);
--   - discount: with `desconto_calc` "S" it is the discount carried from the tariff step
--     (`desconto_total`), else the typed `desconto_valor`; never more than the gross; a
--     calculated discount is carried back in `desconto_total` as applied;
--   - total freight = gross - discount; the ICMS base is the total freight and the ICMS value is
--     base x rate / 100 rounded to cents (0 without a rate); ISS is kept as sent;
--   - `declaracao` lists the components that count and the total.
-- Answers a named row type (dbo.total_nd, its columns in the order the components were sent):
-- a row of output parameters would have its type built anew on every call. Its columns carry no
-- size, as a function's parameters do not: the answers keep the scale they were computed with.
-- Planned once per session (plan_cache_mode): it runs in every Calcular, and by default the
-- server would plan its statements anew in each of a session's first five calls.
create type dbo.total_nd as (
  acrescimo_valor numeric, tarifa_valor numeric, advalorem_valor numeric,
  coleta_valor numeric, despacho_valor numeric, entrega_valor numeric,
  hotsituation_valor numeric, redespacho_valor numeric, suframa_valor numeric,
  outros_valor numeric, emergencia_valor numeric, desconto_calc varchar,
  desconto_valor numeric, embalagem_valor numeric, ext_valor_iss numeric,
  ext_valor_icms numeric, desconto_total numeric, valor_tot_frete_nd numeric,
  ext_base_calculo numeric, declaracao varchar);

create function dbo.stored_calcula_total_nd(
  acrescimo_valor numeric(19,4) default null, tarifa_valor numeric(19,4) default null,
  advalorem_valor numeric(19,4) default null, coleta_valor numeric(19,4) default null,
  despacho_valor numeric(19,4) default null, entrega_valor numeric(19,4) default null,
  hotsituation_valor numeric(19,4) default null, redespacho_valor numeric(19,4) default null,
  suframa_valor numeric(19,4) default null, outros_valor numeric(19,4) default null,
  emergencia_valor numeric(19,4) default null, desconto_calc varchar(1) default null,
  desconto_valor numeric(19,4) default null, embalagem_valor numeric(19,4) default null,
  ext_cod_ctrc integer default null, ext_cod_house varchar(20) default null,
  ext_aliq_icms numeric(19,4) default null, ext_valor_iss numeric(19,4) default null,
  ext_valor_icms numeric(19,4) default null, desconto_total numeric(19,4) default null,
  sig_grupocliente varchar(3) default null, vigencia timestamp default null,
  valor_tot_nota_fiscal numeric(19,4) default null)
returns dbo.total_nd
language plpgsql stable
set plan_cache_mode = force_generic_plan as $$
declare
  nomes text[] := array['TARIFA', 'ADVALOREM', 'COLETA', 'DESPACHO', 'ENTREGA', 'HOTSITUATION', 'REDESPACHO',
                        'SUFRAMA', 'OUTROS', 'EMERGENCIA', 'EMBALAGEM', 'ACRESCIMO'];
  valores numeric(19,4)[];
  bruto numeric(19,4) := 0;
  texto text := '';
  valor_tot_frete_nd numeric;
  ext_base_calculo numeric;
  declaracao varchar;
begin
  acrescimo_valor := coalesce(acrescimo_valor, 0);
  tarifa_valor := coalesce(tarifa_valor, 0);
  advalorem_valor := coalesce(advalorem_valor, 0);
  coleta_valor := coalesce(coleta_valor, 0);
  despacho_valor := coalesce(despacho_valor, 0);
  entrega_valor := coalesce(entrega_valor, 0);
  hotsituation_valor := coalesce(hotsituation_valor, 0);
  redespacho_valor := coalesce(redespacho_valor, 0);
  suframa_valor := coalesce(suframa_valor, 0);
  outros_valor := coalesce(outros_valor, 0);
  emergencia_valor := coalesce(emergencia_valor, 0);
  embalagem_valor := coalesce(embalagem_valor, 0);
  ext_valor_iss := coalesce(ext_valor_iss, 0);
  valores := array[tarifa_valor, advalorem_valor, coleta_valor, despacho_valor, entrega_valor, hotsituation_valor,
                   redespacho_valor, suframa_valor, outros_valor, emergencia_valor, embalagem_valor, acrescimo_valor];
  for i in 1 .. array_length(nomes, 1) loop
    if valores[i] < 0 then
      raise exception 'O valor de % da ND não pode ser negativo (%).', nomes[i], valores[i];
    end if;
    bruto := bruto + valores[i];
    if valores[i] <> 0 then
      texto := texto || case when texto = '' then '' else ' + ' end || nomes[i] || ' ' || to_char(valores[i], 'FM999999999990.00');
    end if;
  end loop;

  desconto_calc := coalesce(nullif(btrim(desconto_calc), ''), 'N');
  if upper(desconto_calc) = 'S' then
    desconto_valor := coalesce(desconto_total, 0);
  else
    desconto_valor := coalesce(desconto_valor, 0);
  end if;
  if desconto_valor < 0 then
    raise exception 'O desconto da ND não pode ser negativo (%).', desconto_valor;
  end if;
  desconto_valor := least(desconto_valor, bruto);
  if upper(desconto_calc) = 'S' then
    desconto_total := desconto_valor;
  end if;

  valor_tot_frete_nd := bruto - desconto_valor;
  ext_base_calculo := valor_tot_frete_nd;
  ext_valor_icms := case when coalesce(ext_aliq_icms, 0) > 0 then round(ext_base_calculo * ext_aliq_icms / 100, 2)
                         else 0 end;
  if desconto_valor <> 0 then
    texto := texto || ' - DESCONTO ' || to_char(desconto_valor, 'FM999999999990.00');
  end if;
  declaracao := left(texto || case when texto = '' then '' else ' = ' end || 'TOTAL '
                     || to_char(valor_tot_frete_nd, 'FM999999999990.00'), 250);
  return (acrescimo_valor, tarifa_valor, advalorem_valor, coleta_valor, despacho_valor, entrega_valor,
          hotsituation_valor, redespacho_valor, suframa_valor, outros_valor, emergencia_valor, desconto_calc,
          desconto_valor, embalagem_valor, ext_valor_iss, ext_valor_icms, desconto_total, valor_tot_frete_nd,
          ext_base_calculo, declaracao)::dbo.total_nd;
end;
$$;
