-- Shared pieces of the geography procedures: the existence checks
-- that screens run when a key field is left ("SIM" or "NÃO" in retorna).

-- The action a change-log row records for a trigger operation.
create function dbo.acaohistorico(operacao text)
returns varchar
language sql immutable as $$
  select case $1 when 'INSERT' then 'INCLUSÃO' when 'UPDATE' then 'ALTERAÇÃO' else 'EXCLUSÃO' end
$$;

-- "SIM" or "NÃO" for a test.
create function dbo.simnao(existe boolean)
returns varchar
language sql immutable as $$
  select case when existe then 'SIM' else 'NÃO' end
$$;

-- The existence checks are plpgsql so that their plans are kept for the session (a SQL function
-- with a sub-query is planned anew on every call).
create or replace function dbo.stored_fk_estado(sigla varchar(2), out retorna varchar(3))
language plpgsql stable as $$
begin
  retorna := dbo.simnao(exists (select 1 from dbo.estado e where e.sigla = upper(btrim(stored_fk_estado.sigla))));
end;
$$;

create or replace function dbo.stored_fk_pais(sigla varchar(3), out retorna varchar(3))
language plpgsql stable as $$
begin
  retorna := dbo.simnao(exists (select 1 from dbo.pais p
                                 where upper(p.sigla) = upper(btrim(stored_fk_pais.sigla))));
end;
$$;

create or replace function dbo.stored_fk_agente(sigla varchar(3), out retorna varchar(3))
language plpgsql stable as $$
begin
  retorna := dbo.simnao(exists (select 1 from dbo.agente a
                                 where upper(a.sigla) = upper(btrim(stored_fk_agente.sigla))));
end;
$$;

create or replace function dbo.stored_fk_siglaaerea(sigla varchar(3), out retorna varchar(3))
language plpgsql stable as $$
begin
  retorna := dbo.simnao(exists (select 1 from dbo.siglaaerea s
                                 where s.sigla = upper(btrim(stored_fk_siglaaerea.sigla))));
end;
$$;

create or replace function dbo.stored_fk_grupoempresa(codigo integer, out retorna varchar(3))
language plpgsql stable as $$
begin
  retorna := dbo.simnao(exists (select 1 from dbo.grupoempresa g where g.codigo = stored_fk_grupoempresa.codigo));
end;
$$;

-- Cities. Tipo "FK": whether the postal register knows a locality of that name in that state
-- (letter case and accents ignored); any other tipo: whether the city code exists.
create or replace function dbo.stored_fk_cidade(tipo varchar(2), descricao varchar(50), estado varchar(2),
                                                codigo integer, out retorna varchar(3))
language plpgsql stable as $$
begin
  if upper(stored_fk_cidade.tipo) = 'FK' then
    retorna := dbo.simnao(exists (
      select 1 from dbo.correios_localidade l
       where l.sig_estado = upper(btrim(stored_fk_cidade.estado))
         and upper(public.unaccent(btrim(l.nome))) = upper(public.unaccent(btrim(stored_fk_cidade.descricao)))));
  else
    retorna := dbo.simnao(exists (select 1 from dbo.cidade c where c.codigo = stored_fk_cidade.codigo));
  end if;
end;
$$;
