-- The client tariff table of one model of a client group as spreadsheet rows, for the report
-- service's tariff workbook.

-- The rows of a validity of the model `mod_tarifa` of the group, in the tariff kind `tipo` ("A"
-- air, "R" road, "F" fractional, "E" express): read by origin (`orig` 0: the routes leaving the
-- airport code `sig_origem`, origin first) or by destination (1: the routes arriving at it,
-- destination first); "Todas" takes every airport code. Every value is raised by `perc` percent.
-- `mod` is the layout: 0 one row per route with the values of its first ten weight bands in
-- columns, 2 the same with the exceeding kilo and the minimum of the validity, 1 one row per
-- weight band. A fractional table is read for the localization `localizacao` ("C" capital, "I"
-- interior) only.
create function dbo.stored_excel_tarifa(tipo varchar, sig_grupocliente varchar, mod_tarifa integer, sig_origem varchar,
                                        vigencia date, perc numeric, orig integer, mod integer, localizacao varchar)
returns table (origem varchar(3), destino varchar(3), vigencia_tarifa date, faixa text, valor numeric(19,2),
               taxa_minima numeric(19,2), v01 numeric(19,2), v02 numeric(19,2), v03 numeric(19,2), v04 numeric(19,2),
               v05 numeric(19,2), v06 numeric(19,2), v07 numeric(19,2), v08 numeric(19,2), v09 numeric(19,2),
               v10 numeric(19,2), exced_kilo numeric(19,2), taxa_min_faixa numeric(19,2))
language plpgsql stable as $$
declare
  prefixo text := case upper(btrim(stored_excel_tarifa.tipo))
                    when 'A' then 'taraerea' when 'R' then 'tarrod' when 'F' then 'tarcorreio' when 'E' then 'tarexpressa'
                  end;
  fracionada boolean := upper(btrim(stored_excel_tarifa.tipo)) = 'F';
  sigla varchar := nullif(upper(btrim(stored_excel_tarifa.sig_origem)), 'TODAS');
  fator numeric := 1 + coalesce(stored_excel_tarifa.perc, 0) / 100;
  local varchar := case when upper(btrim(stored_excel_tarifa.localizacao)) = 'I' then 'I' else 'C' end;
  faixas text;
begin
  if prefixo is null then
    raise exception 'Tipo de tarifa inválido: %', stored_excel_tarifa.tipo;
  end if;
  faixas := format(
    'select case when $6 = 1 then p.sig_destino else p.sig_origem end::varchar(3) as primeiro,
            case when $6 = 1 then p.sig_origem else p.sig_destino end::varchar(3) as segundo,
            p.vigencia, p.peso_de, p.peso_ate, round(p.valor * $7, 2) as valor,
            round(p.taxa_minima * $7, 2) as taxa_minima, round(v.exced_kilo * $7, 2) as exced_kilo,
            round(v.taxa_min_faixa * $7, 2) as taxa_min_faixa,
            row_number() over (partition by p.sig_origem, p.sig_destino order by p.peso_de, p.sequencia) as ordem
       from tarifario.%1$I p
       join tarifario.%2$I v on v.sig_grupocliente = p.sig_grupocliente and v.seq_modelo = p.seq_modelo
                            and v.sig_origem = p.sig_origem and v.sig_destino = p.sig_destino and v.vigencia = p.vigencia
                            %3$s
      where p.sig_grupocliente = $1 and p.seq_modelo = $2 and p.vigencia = $4
        and ($3 is null or (case when $6 = 1 then p.sig_destino else p.sig_origem end) = $3) %4$s',
    prefixo || 'peso', prefixo || 'vigencia',
    case when fracionada then 'and v.localizacao = p.localizacao' else '' end,
    case when fracionada then 'and p.localizacao = $8' else '' end);
  if coalesce(stored_excel_tarifa.mod, 0) = 1 then
    return query execute
      'select f.primeiro, f.segundo, f.vigencia,
              replace(to_char(f.peso_de, ''FM999999990.00''), ''.'', '','') || '' a '' ||
                replace(to_char(f.peso_ate, ''FM999999990.00''), ''.'', '','') || '' kg'', f.valor, f.taxa_minima,
              null::numeric, null::numeric, null::numeric, null::numeric, null::numeric, null::numeric, null::numeric,
              null::numeric, null::numeric, null::numeric, null::numeric, null::numeric
         from (' || faixas || ') f
        order by f.primeiro, f.segundo, f.ordem'
    using btrim(stored_excel_tarifa.sig_grupocliente), stored_excel_tarifa.mod_tarifa, sigla, stored_excel_tarifa.vigencia,
          1, coalesce(stored_excel_tarifa.orig, 0), fator, local;
    return;
  end if;
  return query execute
    'select f.primeiro, f.segundo, f.vigencia, null::text, null::numeric, null::numeric,
            max(f.valor) filter (where f.ordem = 1), max(f.valor) filter (where f.ordem = 2),
            max(f.valor) filter (where f.ordem = 3), max(f.valor) filter (where f.ordem = 4),
            max(f.valor) filter (where f.ordem = 5), max(f.valor) filter (where f.ordem = 6),
            max(f.valor) filter (where f.ordem = 7), max(f.valor) filter (where f.ordem = 8),
            max(f.valor) filter (where f.ordem = 9), max(f.valor) filter (where f.ordem = 10),
            case when $5 = 2 then max(f.exced_kilo) end, case when $5 = 2 then max(f.taxa_min_faixa) end
       from (' || faixas || ') f
      group by f.primeiro, f.segundo, f.vigencia
      order by f.primeiro, f.segundo'
  using btrim(stored_excel_tarifa.sig_grupocliente), stored_excel_tarifa.mod_tarifa, sigla, stored_excel_tarifa.vigencia,
        coalesce(stored_excel_tarifa.mod, 0), coalesce(stored_excel_tarifa.orig, 0), fator, local;
end;
$$;
