-- Record procedures of what a client ships: its contents with their requirements, the packagings
-- it uses for each content and the NF-e product codes that stand for each content.

-- The client's own content, or a refusal: packagings and product codes hang on a content the
-- client already has.
create function dbo.exige_conteudo_do_cliente(cod_cnpj_cpf varchar(14), id_conteudo integer)
returns void
language plpgsql as $$
begin
  if not exists (select 1 from dbo.cliente_conteudo cc
                  where cc.cod_cnpj_cpf = exige_conteudo_do_cliente.cod_cnpj_cpf
                    and cc.id_conteudo = exige_conteudo_do_cliente.id_conteudo) then
    raise exception 'Conteúdo não cadastrado para este cliente.';
  end if;
end;
$$;

-- Links ("I"), changes the requirements of ("A") or unlinks ("E") a content and a client; the
-- unlinking takes the content's packagings and product codes of the client with it.
create function dbo.stored_iae_cliente_conteudo(
  tipo varchar(1), id_conteudo integer, cod_cnpj_cpf varchar(14), exige_nf boolean, exige_docto_diversos boolean,
  inout ret_cod_cnpj_cpf varchar(14), exige_cubagem boolean)
language plpgsql as $$
declare
  cliente varchar := btrim(coalesce(stored_iae_cliente_conteudo.cod_cnpj_cpf, ''));
  conteudo integer := stored_iae_cliente_conteudo.id_conteudo;
begin
  ret_cod_cnpj_cpf := cliente;
  if tipo = 'E' then
    delete from dbo.cliente_conteudo cc where cc.cod_cnpj_cpf = cliente and cc.id_conteudo = conteudo;
    if not found then
      raise exception 'Conteúdo não cadastrado para este cliente.';
    end if;
    return;
  end if;
  if tipo not in ('I', 'A') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if cliente = '' or coalesce(conteudo, 0) = 0 then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if tipo = 'A' then
    update dbo.cliente_conteudo cc
       set exige_nf = coalesce(stored_iae_cliente_conteudo.exige_nf, false),
           exige_docto_diversos = coalesce(stored_iae_cliente_conteudo.exige_docto_diversos, false),
           exige_cubagem = coalesce(stored_iae_cliente_conteudo.exige_cubagem, false)
     where cc.cod_cnpj_cpf = cliente and cc.id_conteudo = conteudo;
    if not found then
      raise exception 'Conteúdo não cadastrado para este cliente.';
    end if;
    return;
  end if;
  if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = cliente) then
    raise exception 'Cliente não cadastrado.';
  end if;
  if not exists (select 1 from dbo.conteudo c where c.id_conteudo = conteudo) then
    raise exception 'Conteúdo não cadastrado.';
  end if;
  insert into dbo.cliente_conteudo (cod_cnpj_cpf, id_conteudo, exige_nf, exige_docto_diversos, exige_cubagem)
  values (cliente, conteudo, coalesce(stored_iae_cliente_conteudo.exige_nf, false),
          coalesce(stored_iae_cliente_conteudo.exige_docto_diversos, false),
          coalesce(stored_iae_cliente_conteudo.exige_cubagem, false))
  on conflict do nothing;
  if not found then
    raise exception 'Conteúdo já cadastrado para este cliente.';
  end if;
end;
$$;

-- Links ("I") or unlinks ("E") a packaging and a content of the client; linking twice keeps one
-- link.
create function dbo.stored_iae_cliente_conteudo_embalagem(
  tipo varchar(1), id_conteudo integer, id_embalagem integer, cod_cnpj_cpf varchar(14),
  inout ret_id_conteudo integer, inout ret_cod_cnpj_cpf varchar(14))
language plpgsql as $$
declare
  cliente varchar := btrim(coalesce(stored_iae_cliente_conteudo_embalagem.cod_cnpj_cpf, ''));
  conteudo integer := stored_iae_cliente_conteudo_embalagem.id_conteudo;
  embalagem integer := stored_iae_cliente_conteudo_embalagem.id_embalagem;
begin
  ret_id_conteudo := conteudo;
  ret_cod_cnpj_cpf := cliente;
  if tipo = 'E' then
    delete from dbo.cliente_conteudo_embalagem e
     where e.cod_cnpj_cpf = cliente and e.id_conteudo = conteudo and e.id_embalagem = embalagem;
    if not found then
      raise exception 'Embalagem não vinculada a este conteúdo do cliente.';
    end if;
    return;
  end if;
  if tipo <> 'I' then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if embalagem is null then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  perform dbo.exige_conteudo_do_cliente(cliente, conteudo);
  if not exists (select 1 from dbo.embalagem e where e.id_embalagem = embalagem) then
    raise exception 'Embalagem não cadastrada.';
  end if;
  insert into dbo.cliente_conteudo_embalagem (cod_cnpj_cpf, id_conteudo, id_embalagem)
  values (cliente, conteudo, embalagem)
  on conflict do nothing;
end;
$$;

-- Adds ("I") or deletes ("E", the row `id_seq`) an NF-e product code of a content of the client.
-- The code is kept trimmed; one code names one content of the client.
create function dbo.stored_iae_cliente_conteudo_produto(
  tipo varchar(1), id_conteudo integer, codigo_produto_nfe varchar(50), cod_cnpj_cpf varchar(14),
  tp_aplica_qtde_pecas integer, id_seq integer)
returns void
language plpgsql as $$
declare
  cliente varchar := btrim(coalesce(stored_iae_cliente_conteudo_produto.cod_cnpj_cpf, ''));
  conteudo integer := stored_iae_cliente_conteudo_produto.id_conteudo;
  codigo varchar := btrim(coalesce(stored_iae_cliente_conteudo_produto.codigo_produto_nfe, ''));
  outro varchar;
begin
  if tipo = 'E' then
    delete from dbo.conteudo_produto_nfe p
     where p.id_seq = stored_iae_cliente_conteudo_produto.id_seq and p.cod_cnpj_cpf = cliente;
    if not found then
      raise exception 'Código de produto não cadastrado para este cliente.';
    end if;
    return;
  end if;
  if tipo <> 'I' then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if codigo = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  perform dbo.exige_conteudo_do_cliente(cliente, conteudo);
  select c.ds_conteudo into outro
    from dbo.conteudo_produto_nfe p join dbo.conteudo c on c.id_conteudo = p.id_conteudo
   where p.cod_cnpj_cpf = cliente and p.codigo_produto_nfe = codigo;
  if found then
    raise exception 'Código de produto já cadastrado para este cliente no conteúdo %.', outro;
  end if;
  insert into dbo.conteudo_produto_nfe (cod_cnpj_cpf, id_conteudo, codigo_produto_nfe, tp_aplica_qtde_pecas)
  values (cliente, conteudo, codigo,
          case when coalesce(stored_iae_cliente_conteudo_produto.tp_aplica_qtde_pecas, 0) = 0 then 0 else 1 end);
end;
$$;
