-- Record procedure of the number prefixes (dbo.prefixo): "I" adds a prefix under the id given
-- or, without one, the lowest free id (1 to 20: the id heads the prefixed ND numbers), "A"
-- changes it, "E" removes it with its services unless an ND was numbered under it. The company
-- group must exist; texts are kept trimmed and upper case. `ret_id_prefixo` gives back the key.
create function dbo.stored_iae_prefixo(
  tipo varchar(1), id_prefixo integer, cd_prefixo varchar(5), ds_prefixo varchar(50), cod_grupoempresa integer,
  criterio_inverso boolean, id_docto_diverso integer, inout ret_id_prefixo integer default null)
language plpgsql as $$
declare
  id integer := stored_iae_prefixo.id_prefixo;
  codigo varchar(5) := upper(btrim(stored_iae_prefixo.cd_prefixo));
  descricao varchar(50) := nullif(upper(btrim(stored_iae_prefixo.ds_prefixo)), '');
begin
  if tipo not in ('I', 'A', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if tipo <> 'I' and not exists (select 1 from dbo.prefixo p where p.id_prefixo = id) then
    raise exception 'Prefixo % não cadastrado.', coalesce(id::text, '');
  end if;
  if tipo = 'E' then
    if exists (select 1 from dbo.nota_despacho n where n.id_prefixo = id) then
      raise exception 'O prefixo % está em uso e não pode ser excluído.', id;
    end if;
    delete from dbo.prefixo p where p.id_prefixo = id;
    ret_id_prefixo := id;
    return;
  end if;
  if coalesce(codigo, '') = '' or stored_iae_prefixo.cod_grupoempresa is null then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if not exists (select 1 from dbo.grupoempresa g where g.codigo = stored_iae_prefixo.cod_grupoempresa) then
    raise exception 'Grupo Empresa % não cadastrado.', stored_iae_prefixo.cod_grupoempresa;
  end if;
  if stored_iae_prefixo.id_docto_diverso is not null
     and not exists (select 1 from dbo.docto_diversos d where d.id_docto = stored_iae_prefixo.id_docto_diverso) then
    raise exception 'Documento % não cadastrado.', stored_iae_prefixo.id_docto_diverso;
  end if;
  if tipo = 'I' then
    if id is null or id = 0 then
      select min(livre) into id from generate_series(1, 20) livre
       where not exists (select 1 from dbo.prefixo p where p.id_prefixo = livre);
      if id is null then
        raise exception 'Todos os 20 códigos de prefixo estão em uso.';
      end if;
    elsif id not between 1 and 20 then
      raise exception 'O código do prefixo vai de 1 a 20.';
    elsif exists (select 1 from dbo.prefixo p where p.id_prefixo = id) then
      raise exception 'Já existe um prefixo com o código %.', id;
    end if;
    insert into dbo.prefixo (id_prefixo, cd_prefixo, ds_prefixo, cod_grupoempresa, criterio_inverso, id_docto_diverso)
    values (id, codigo, descricao, stored_iae_prefixo.cod_grupoempresa, coalesce(stored_iae_prefixo.criterio_inverso, false),
            stored_iae_prefixo.id_docto_diverso);
  else
    update dbo.prefixo p
       set cd_prefixo = codigo, ds_prefixo = descricao, cod_grupoempresa = stored_iae_prefixo.cod_grupoempresa,
           criterio_inverso = coalesce(stored_iae_prefixo.criterio_inverso, false),
           id_docto_diverso = stored_iae_prefixo.id_docto_diverso
     where p.id_prefixo = id;
  end if;
  ret_id_prefixo := id;
end $$;

-- The services of a prefix (dbo.prefixo_servico): "I" lists a service once, "E" removes it. The
-- prefix and the service must exist. Both outputs give back the pair.
create function dbo.stored_iae_prefixo_servico(
  tipo varchar(1), id_prefixo integer, id_servico integer, inout ret_id_prefixo integer default null,
  inout ret_id_servico integer default null)
language plpgsql as $$
begin
  if tipo not in ('I', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if not exists (select 1 from dbo.prefixo p where p.id_prefixo = stored_iae_prefixo_servico.id_prefixo) then
    raise exception 'Prefixo % não cadastrado.', coalesce(stored_iae_prefixo_servico.id_prefixo::text, '');
  end if;
  if tipo = 'I' then
    if not exists (select 1 from dbo.servico s where s.id_servico = stored_iae_prefixo_servico.id_servico) then
      raise exception 'Serviço % não cadastrado.', coalesce(stored_iae_prefixo_servico.id_servico::text, '');
    end if;
    insert into dbo.prefixo_servico (id_prefixo, id_servico)
    values (stored_iae_prefixo_servico.id_prefixo, stored_iae_prefixo_servico.id_servico)
    on conflict do nothing;
  else
    delete from dbo.prefixo_servico s
     where s.id_prefixo = stored_iae_prefixo_servico.id_prefixo and s.id_servico = stored_iae_prefixo_servico.id_servico;
  end if;
  ret_id_prefixo := stored_iae_prefixo_servico.id_prefixo;
  ret_id_servico := stored_iae_prefixo_servico.id_servico;
end $$;
