-- Questions about clients and places that the pricing screens ask the database.

-- The code of a city given by its name and state, as the parties' addresses and the screens
-- write them; null when there is no such city. Letter case, surrounding blanks and accents
-- are ignored ("Sao Paulo" finds "SÃO PAULO"); an exact spelling wins over one found without
-- accents, and an active city over an inactive one of the same name.
create function dbo.getcidade(nome varchar(50), uf varchar(2))
returns integer
language plpgsql stable as $$
declare
  -- dbo.normaliza of the name, written out: a call of that SQL function is planned anew each
  -- time. The column side keeps the call, as the index has it.
  chave text := upper(public.unaccent('public.unaccent'::regdictionary, btrim(getcidade.nome)));
  achada integer;
begin
  -- Static, so its plan is kept for the session: this runs many times in every calculation.
  select c.codigo into achada
    from dbo.cidade c
   where c.sig_estado = upper(btrim(getcidade.uf))
     and dbo.normaliza(c.descricao) = chave
   order by (upper(c.descricao) = upper(btrim(getcidade.nome))) desc, c.inativo, c.codigo
   limit 1;
  return achada;
end;
$$;

-- The client-group sigla whose tables price a client in one tariff kind: "A" air, "R" road,
-- "C" fractional, "E" express, "G" surcharges, "L" the alternative group. Null for an unknown
-- client or kind.
create function dbo.getsigtarifacliente(cnpj varchar(14), tptarifa varchar(1))
returns varchar(3)
language sql stable as $$
  select case upper(btrim(getsigtarifacliente.tptarifa))
           when 'A' then c.sig_grupoaerea
           when 'R' then c.sig_gruporodoviario
           when 'C' then c.sig_grupocorreio
           when 'E' then c.sig_grupoexpressa
           when 'G' then c.sig_grupogeneralidade
           when 'L' then c.sig_grupoalternativa
         end
    from dbo.cliente c
   where c.codigo_cnpj_cpf = btrim(getsigtarifacliente.cnpj)
$$;
