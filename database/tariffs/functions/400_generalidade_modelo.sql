-- Record procedure of "Generalidade x Localização" (dbo.tarifa_generalidade) and the checks the
-- surcharge-model rows and their exceptions share.

-- Refuses, with the clerk's message, a tariff that is not a model of its group and kind, or a
-- surcharge set that does not exist.
create function dbo.confere_modelo_generalidade(tipo_tarifa varchar, sig_tarifa varchar, mod_tarifa integer,
                                                sig_generalidade varchar, mod_generalidade integer)
returns void
language plpgsql stable as $$
begin
  if coalesce(tipo_tarifa, '') not in ('A', 'R', 'C', 'E', 'G') then
    raise exception 'Informe o tipo da tarifa!';
  end if;
  if coalesce(sig_tarifa, '') = '' or mod_tarifa is null then
    raise exception 'Informe o modelo da tarifa!';
  end if;
  if not dbo.existe_modelo_tarifa(tipo_tarifa, sig_tarifa, mod_tarifa) then
    raise exception 'Modelo % da tarifa não cadastrado no grupo %.', mod_tarifa, sig_tarifa;
  end if;
  if coalesce(sig_generalidade, '') = '' or coalesce(mod_generalidade, 0) = 0 then
    raise exception 'Informe o modelo da generalidade!';
  end if;
  if not exists (select 1 from dbo.generalidade g
                  where g.sig_grupocliente = sig_generalidade and g.sequencia = mod_generalidade) then
    raise exception 'Generalidade % - % não cadastrada.', sig_generalidade, mod_generalidade;
  end if;
end;
$$;

-- STORED_IAE_TARIFA_GENERALIDADE: inserts ("I"), changes the sets of ("A") or deletes ("E") the
-- row of a client, tariff and origin and destination locations. Texts are kept trimmed and in
-- capitals; the FOB set is kept only whole (a group without a number, or the reverse, keeps no
-- FOB set). A row that exists already is refused on insert. Answers the client of the row.
create function dbo.stored_iae_tarifa_generalidade(tipo varchar(1), cod_cnpj_cpf varchar(14), tipo_tarifa varchar(1),
                                                   sig_tarifa varchar(3), mod_tarifa integer,
                                                   sig_generalidade varchar(3), mod_generalidade integer,
                                                   loc_origem varchar(1), loc_destino varchar(1),
                                                   sig_generalidade_fob varchar(3), mod_generalidade_fob integer,
                                                   inout retcnpj varchar(14) default null)
language plpgsql as $$
declare
  cliente varchar(14) := btrim(stored_iae_tarifa_generalidade.cod_cnpj_cpf);
  kind varchar(1) := upper(btrim(stored_iae_tarifa_generalidade.tipo_tarifa));
  grupo varchar(3) := upper(btrim(stored_iae_tarifa_generalidade.sig_tarifa));
  modelo integer := stored_iae_tarifa_generalidade.mod_tarifa;
  origem varchar(1) := upper(btrim(stored_iae_tarifa_generalidade.loc_origem));
  destino varchar(1) := upper(btrim(stored_iae_tarifa_generalidade.loc_destino));
  conjunto varchar(3) := upper(btrim(stored_iae_tarifa_generalidade.sig_generalidade));
  numero integer := stored_iae_tarifa_generalidade.mod_generalidade;
  conjunto_fob varchar(3) := nullif(upper(btrim(stored_iae_tarifa_generalidade.sig_generalidade_fob)), '');
  numero_fob integer := nullif(stored_iae_tarifa_generalidade.mod_generalidade_fob, 0);
  existe boolean;
begin
  if coalesce(tipo, '') not in ('I', 'A', 'E') then
    raise exception 'Tipo de operação inválido: %.', coalesce(tipo, '');
  end if;
  if coalesce(cliente, '') = '' then
    raise exception 'Informe o CNPJ / CPF do cliente!';
  end if;
  if conjunto_fob is null or numero_fob is null then
    conjunto_fob := null;
    numero_fob := null;
  end if;
  select exists (select 1 from dbo.tarifa_generalidade t
                  where t.cod_cnpj_cpf = cliente and t.tipo_tarifa = kind and t.sig_tarifa = grupo
                    and t.mod_tarifa = modelo and t.loc_origem = origem and t.loc_destino = destino)
    into existe;
  if tipo = 'E' then
    if not existe then
      raise exception 'Generalidade x Localização não cadastrada.';
    end if;
    delete from dbo.tarifa_generalidade t
     where t.cod_cnpj_cpf = cliente and t.tipo_tarifa = kind and t.sig_tarifa = grupo
       and t.mod_tarifa = modelo and t.loc_origem = origem and t.loc_destino = destino;
    retcnpj := cliente;
    return;
  end if;

  if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = cliente) then
    raise exception 'Cliente não encontrado.';
  end if;
  perform dbo.confere_modelo_generalidade(kind, grupo, modelo, conjunto, numero);
  if coalesce(origem, '') not in ('C', 'I') or coalesce(destino, '') not in ('C', 'I') then
    raise exception 'Local de origem e de destino devem ser C (Capital) ou I (Interior).';
  end if;
  if conjunto_fob is not null and not exists (select 1 from dbo.generalidade g
                                               where g.sig_grupocliente = conjunto_fob and g.sequencia = numero_fob) then
    raise exception 'Generalidade FOB % - % não cadastrada.', conjunto_fob, numero_fob;
  end if;
  if tipo = 'I' then
    if existe then
      raise exception 'Já existe uma generalidade para este cliente, tarifa e localização.';
    end if;
    insert into dbo.tarifa_generalidade (cod_cnpj_cpf, tipo_tarifa, sig_tarifa, mod_tarifa, loc_origem, loc_destino,
                                         sig_generalidade, mod_generalidade, sig_generalidade_fob, mod_generalidade_fob)
    values (cliente, kind, grupo, modelo, origem, destino, conjunto, numero, conjunto_fob, numero_fob);
  else
    if not existe then
      raise exception 'Generalidade x Localização não cadastrada.';
    end if;
    update dbo.tarifa_generalidade t
       set sig_generalidade = conjunto, mod_generalidade = numero,
           sig_generalidade_fob = conjunto_fob, mod_generalidade_fob = numero_fob
     where t.cod_cnpj_cpf = cliente and t.tipo_tarifa = kind and t.sig_tarifa = grupo
       and t.mod_tarifa = modelo and t.loc_origem = origem and t.loc_destino = destino;
  end if;
  retcnpj := cliente;
end;
$$;
