-- The client screen's questions about a client's company group.

-- Whether the company group runs the road operation (a client of it shows "Operação Rodoviária"
-- checked).
create function dbo.grupooperacaorodoviaria(cod_grupoempresa integer)
returns boolean
language sql stable as $$
  select exists (select 1 from dbo.grupoempresa_operacao_rodoviaria r
                  where r.cod_grupoempresa = grupooperacaorodoviaria.cod_grupoempresa)
$$;

-- The company group a client checked "Operação Rodoviária" is saved under: the road-operation
-- group 103 when it is registered as one, else the lowest registered; null when none is.
create function dbo.getgrupooperacaorodoviaria()
returns integer
language sql stable as $$
  select r.cod_grupoempresa from dbo.grupoempresa_operacao_rodoviaria r
   order by (r.cod_grupoempresa = 103) desc, r.cod_grupoempresa
   limit 1
$$;
