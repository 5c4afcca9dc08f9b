-- The client screen's questions about a client's company group.

-- Whether the company group runs the road operation (a client of it shows "Operação Rodoviária"
-- checked).
create function dbo.grupooperacaorodoviaria(cod_grupoempresa integer)
returns boolean
language sql stable as $$
  select exists (select 1 from dbo.grupoempresa_operacao_rodoviaria r
                  where r.cod_grupoempresa = grupooperacaorodoviaria.cod_grupoempresa)
$$;
