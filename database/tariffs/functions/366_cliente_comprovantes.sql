-- The documents a client requires and the senders a requirement is limited to, kept from the
-- client screen; the client's save rewrites the list it showed (dbo.grava_comprovantes_cliente).

-- Refuses a requirement of an unknown client, document or rule, of a service that is not the
-- client's (by its CNPJ root; 0 is every service), or one that applies to neither notes nor
-- pick-up orders.
create function dbo.valida_cliente_comprovante(codigo_cnpj_cpf varchar(14), id_docto integer, id_servico integer,
                                               id_regra smallint, tp_nd boolean, tp_coleta boolean)
returns void
language plpgsql stable as $$
begin
  if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = $1) then
    raise exception 'Cliente não cadastrado: grave o cliente antes de informar os documentos exigidos.';
  end if;
  if not exists (select 1 from dbo.docto_diversos d where d.id_docto = $2) then
    raise exception 'Documento não cadastrado.';
  end if;
  if $3 is null or ($3 <> 0 and not exists (select 1 from dbo.servico s
                                             where s.id_servico = $3
                                               and dbo.radical_cnpj(s.cd_cnpj_cpf) = dbo.radical_cnpj($1))) then
    raise exception 'Serviço não pertence ao cliente.';
  end if;
  if $4 is null or not exists (select 1 from dbo.cliente_comprovantes_regra r where r.id_cliente_comprovante_regra = $4) then
    raise exception 'Regra de aplicação não cadastrada.';
  end if;
  if not coalesce($5, false) and not coalesce($6, false) then
    raise exception 'Informe se o documento é exigido na ND, na Coleta ou em ambas.';
  end if;
end;
$$;

-- Adds ('I') or removes ('E') one required document of a client for one service. Removing it
-- removes the senders it was limited to.
create function dbo.stored_iae_cliente_comprovante(tipo varchar(1), codigo_cnpj_cpf varchar(14), id_docto integer,
                                                   id_servico integer, id_regra smallint, tp_nd boolean,
                                                   tp_coleta boolean)
returns void
language plpgsql as $$
declare
  chave varchar(14) := upper(btrim(stored_iae_cliente_comprovante.codigo_cnpj_cpf));
begin
  if tipo = 'E' then
    delete from dbo.cliente_comprovantes c
     where c.codigo_cnpj_cpf = chave and c.id_docto = stored_iae_cliente_comprovante.id_docto
       and c.id_servico = stored_iae_cliente_comprovante.id_servico;
    if not found then
      raise exception 'Documento exigido não cadastrado(a).';
    end if;
  elsif tipo = 'I' then
    perform dbo.valida_cliente_comprovante(chave, id_docto, id_servico, id_regra, tp_nd, tp_coleta);
    if exists (select 1 from dbo.cliente_comprovantes c
                where c.codigo_cnpj_cpf = chave and c.id_docto = stored_iae_cliente_comprovante.id_docto
                  and c.id_servico = stored_iae_cliente_comprovante.id_servico) then
      raise exception 'Este documento já é exigido para este serviço.';
    end if;
    insert into dbo.cliente_comprovantes (codigo_cnpj_cpf, id_docto, id_servico, id_regra, tp_nd, tp_coleta)
    values (chave, id_docto, id_servico, id_regra, tp_nd, tp_coleta);
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
end;
$$;

-- Limits ('I') a requirement to a sender, or lifts ('E') that limit; stamped with the session's
-- user. What stops it is answered in ret_msg and nothing is written.
create function dbo.stored_iae_cliente_comprovantes_remetente(tipo varchar(1), codigo_cnpj_cpf varchar(14),
                                                              id_docto integer, id_servico integer,
                                                              codigo_cnpj_cpf_remetente varchar(14),
                                                              exige_fator_cubagem boolean,
                                                              out ret_msg varchar(255))
language plpgsql as $$
declare
  chave varchar(14) := upper(btrim(stored_iae_cliente_comprovantes_remetente.codigo_cnpj_cpf));
  remetente varchar(14) := nullif(upper(btrim(stored_iae_cliente_comprovantes_remetente.codigo_cnpj_cpf_remetente)), '');
begin
  ret_msg := '';
  if tipo not in ('I', 'E') then
    ret_msg := format('Tipo de operação inválido: %s.', tipo);
  elsif remetente is null then
    ret_msg := 'Informe o CNPJ / CPF do remetente.';
  elsif tipo = 'E' then
    delete from dbo.cliente_comprovantes_remetente r
     where r.codigo_cnpj_cpf = chave and r.id_docto = stored_iae_cliente_comprovantes_remetente.id_docto
       and r.id_servico = stored_iae_cliente_comprovantes_remetente.id_servico
       and r.codigo_cnpj_cpf_remetente = remetente;
    if not found then
      ret_msg := 'Remetente não cadastrado para este documento.';
    end if;
  elsif not exists (select 1 from dbo.cliente_comprovantes c
                     where c.codigo_cnpj_cpf = chave and c.id_docto = stored_iae_cliente_comprovantes_remetente.id_docto
                       and c.id_servico = stored_iae_cliente_comprovantes_remetente.id_servico) then
    ret_msg := 'Selecione um documento exigido gravado do cliente.';
  elsif not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = remetente) then
    ret_msg := 'Remetente não cadastrado como cliente.';
  elsif exists (select 1 from dbo.cliente_comprovantes_remetente r
                 where r.codigo_cnpj_cpf = chave and r.id_docto = stored_iae_cliente_comprovantes_remetente.id_docto
                   and r.id_servico = stored_iae_cliente_comprovantes_remetente.id_servico
                   and r.codigo_cnpj_cpf_remetente = remetente) then
    ret_msg := 'Remetente já informado para este documento.';
  else
    insert into dbo.cliente_comprovantes_remetente (codigo_cnpj_cpf, id_docto, id_servico, codigo_cnpj_cpf_remetente,
                                                    usuario, exige_fator_cubagem)
    values (chave, id_docto, id_servico, remetente, left(dbo.getusuariosessao(), 15),
            coalesce(exige_fator_cubagem, false));
  end if;
end;
$$;

-- The client's save writes the list its screen showed: `lista` is a JSON array of
-- {id_docto, id_servico, id_regra, tp_nd, tp_coleta}. Requirements not listed go (with their
-- senders), listed ones are added or take the listed rule and flags; unchanged rows keep their
-- senders. A listed document that no longer exists is skipped. Runs in the save's transaction,
-- so a refusal leaves the client and its list as they were.
create function dbo.grava_comprovantes_cliente(codigo_cnpj_cpf varchar(14), lista jsonb) returns void
language plpgsql as $$
declare
  chave varchar(14) := upper(btrim(grava_comprovantes_cliente.codigo_cnpj_cpf));
  linhas jsonb;
  item record;
begin
  select coalesce(jsonb_agg(jsonb_build_object('id_docto', l.id_docto, 'id_servico', coalesce(l.id_servico, 0),
                                               'id_regra', coalesce(l.id_regra, 0), 'tp_nd', coalesce(l.tp_nd, false),
                                               'tp_coleta', coalesce(l.tp_coleta, false))), '[]')
    into linhas
    from jsonb_to_recordset(coalesce(lista, '[]')) as l(id_docto integer, id_servico integer, id_regra smallint,
                                                          tp_nd boolean, tp_coleta boolean)
   where exists (select 1 from dbo.docto_diversos d where d.id_docto = l.id_docto);
  delete from dbo.cliente_comprovantes c
   where c.codigo_cnpj_cpf = chave
     and not exists (select 1 from jsonb_to_recordset(linhas) as g(id_docto integer, id_servico integer)
                      where g.id_docto = c.id_docto and g.id_servico = c.id_servico);
  for item in select g.* from jsonb_to_recordset(linhas)
                         as g(id_docto integer, id_servico integer, id_regra smallint, tp_nd boolean, tp_coleta boolean)
               where not exists (select 1 from dbo.cliente_comprovantes c
                                  where c.codigo_cnpj_cpf = chave and c.id_docto = g.id_docto
                                    and c.id_servico = g.id_servico and c.id_regra = g.id_regra
                                    and c.tp_nd = g.tp_nd and c.tp_coleta = g.tp_coleta) loop
    perform dbo.valida_cliente_comprovante(chave, item.id_docto, item.id_servico, item.id_regra, item.tp_nd,
                                           item.tp_coleta);
    insert into dbo.cliente_comprovantes as c (codigo_cnpj_cpf, id_docto, id_servico, id_regra, tp_nd, tp_coleta)
    values (chave, item.id_docto, item.id_servico, item.id_regra, item.tp_nd, item.tp_coleta)
    on conflict on constraint cliente_comprovantes_pkey do update
      set id_regra = excluded.id_regra, tp_nd = excluded.tp_nd, tp_coleta = excluded.tp_coleta;
  end loop;
end;
$$;
