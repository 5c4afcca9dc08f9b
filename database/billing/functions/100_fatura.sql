-- The customer invoice header: its numbering, its record procedure, the release of a blocked
-- invoice, the ND count and the due date of a client's invoice.

-- The payer among an ND's parties: the sender for "C" (CIF), the recipient for "F" (FOB), the
-- third party for "T". Written over values so that a query over many NDs keeps its plan.
create function dbo.pagador_nd(cif_fob varchar, remetente varchar, destinatario varchar, terceiro varchar)
returns varchar
language sql immutable as $$
  select case cif_fob when 'C' then remetente when 'F' then destinatario when 'T' then terceiro end
$$;

-- The payer of an ND: its CNPJ/CPF, or its name for tipo "N"; null for an ND that does not exist.
create function dbo.getpagador(cod_grupoempresa integer, numero_nd integer, tipo varchar default 'C')
returns varchar
language sql stable as $$
  select case when tipo = 'N' then dbo.pagador_nd(nd.cif_fob, nd.rem_nome, nd.dest_nome, nd.ter_nome)
              else dbo.pagador_nd(nd.cif_fob, nd.rem_cod_cnpj_cpf, nd.dest_cod_cnpj_cpf, nd.ter_cod_cnpj_cpf) end
    from dbo.nota_despacho nd
   where nd.cod_grupoempresa = getpagador.cod_grupoempresa and nd.numero_nd = getpagador.numero_nd
$$;

-- The next free invoice numbers of a company group, `quantas` of them in ascending order. The
-- group's counter (grupoempresa.nr_fatura) is moved in place by dbo.proxima_fatura, so
-- concurrent sessions queue on that row and never take the same number; a number already used by
-- an invoice typed with its own number is skipped.
create function dbo.proximos_numeros_fatura(grupo integer, quantas integer)
returns integer[]
language plpgsql as $$
declare
  numeros integer[] := '{}';
  primeiro integer;
  falta integer := quantas;
begin
  while falta > 0 loop
    primeiro := dbo.proxima_fatura(grupo, falta);
    if primeiro is null then
      raise exception 'Grupo de empresa % não existe.', grupo;
    end if;
    numeros := numeros || array(select n from generate_series(primeiro, primeiro + falta - 1) n
                                 where not exists (select 1 from dbo.fatura f
                                                    where f.cod_grupoempresa = grupo and f.numero_fat = n)
                                 order by n);
    falta := quantas - cardinality(numeros);
  end loop;
  return numeros;
end;
$$;

-- The next free invoice number of a company group (see dbo.proximos_numeros_fatura).
create function dbo.proximo_numero_fatura(grupo integer)
returns integer
language sql as $$
  select (dbo.proximos_numeros_fatura(grupo, 1))[1]
$$;

-- The due date of a client's invoice issued on a date: the issue date plus the client's billing
-- term in days (cliente.prazo_fat; 30 when the client has none), moved to the next Monday when
-- it falls on a Saturday or Sunday.
create function dbo.getvectoclie(cod_cnpj_cpf varchar(14), data_emissao timestamp)
returns date
language plpgsql stable as $$
declare
  prazo integer;
  vencimento date;
begin
  select c.prazo_fat into prazo from dbo.cliente c where c.codigo_cnpj_cpf = btrim(getvectoclie.cod_cnpj_cpf);
  vencimento := data_emissao::date + coalesce(prazo, 30);
  return case extract(isodow from vencimento) when 6 then vencimento + 2
                                              when 7 then vencimento + 1
                                              else vencimento end;
end;
$$;

-- Recomputes the totals of invoices of a group from their items, in one statement: gross =
-- freight of the NDs whose item counts (status not "C"), discount = the one the clerk typed, else
-- their automatic discounts; nets follow. An invoice without items keeps the totals typed on it.
create function dbo.recalcula_totais_faturas(grupo integer, numeros integer[])
returns void
language plpgsql as $$
begin
  update dbo.fatura f
     set tot_bruto = t.bruto, desconto = coalesce(f.desconto_digitado, t.desconto),
         tot_liquido = t.bruto - coalesce(f.desconto_digitado, t.desconto),
         tot_liquido_fin = t.bruto - coalesce(f.desconto_digitado, t.desconto) - f.credito_fin
    from (select i.num_fat, coalesce(sum(nd.valor_tot_frete_nd), 0) as bruto,
                 coalesce(sum(i.vl_desconto_automatico), 0) as desconto
            from dbo.faturaitem i
            left join dbo.nota_despacho nd on nd.cod_grupoempresa = i.cod_grupoempresa and nd.numero_nd = i.num_nd
           where i.cod_grupoempresa_fat = grupo and i.num_fat = any (numeros) and coalesce(i.status, '') <> 'C'
           group by i.num_fat) t
   where f.cod_grupoempresa = grupo and f.numero_fat = t.num_fat;
end;
$$;

-- The same for one invoice.
create function dbo.recalcula_totais_fatura(grupo integer, numero integer)
returns void
language sql as $$
  select dbo.recalcula_totais_faturas(grupo, array[numero])
$$;

-- Why an invoice header cannot be saved with this letter, bank and client (null when it can):
-- the three are required, and the client and the bank must exist.
create function dbo.recusa_cabecalho_fatura(letra varchar, sig_banco varchar, cliente varchar)
returns varchar
language sql stable as $$
  select case when coalesce(btrim(letra), '') = '' or coalesce(btrim(sig_banco), '') = '' or coalesce(btrim(cliente), '') = ''
              then 'Preenchimento obrigatório dos campos em Vermelho.'
              when not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = btrim(cliente)) then 'Cliente não Existe.'
              when not exists (select 1 from dbo.banco b where b.sigla = btrim(sig_banco)) then 'Banco não Existe.' end
$$;

-- Creates invoices of company group `grupo` in one statement, from rows that carry what the
-- clerk or an import gives: number, letter, bank, client, dates, gross, discount, credit, texts
-- and links. A row without a number takes the next free one. The nets follow from the values; an
-- invoice starts pending, created now by the session's user, with the discount given as typed.
-- The callers refuse bad rows first (the refusals of dbo.stored_iae_fatura). Answers the numbers
-- in the rows' order.
create function dbo.inclui_faturas(grupo integer, novas dbo.fatura[])
returns integer[]
language plpgsql as $$
declare
  quem constant varchar(10) := left(dbo.getusuariosessao(), 10);
  livres integer[];
  numeros integer[];
begin
  livres := dbo.proximos_numeros_fatura(grupo, (select count(*)::integer from unnest(novas) u where u.numero_fat is null));
  select array_agg(coalesce(x.numero_fat, livres[x.k]) order by x.ordem) into numeros
    from (select u.numero_fat, u.ordinality as ordem,
                 count(*) filter (where u.numero_fat is null) over (order by u.ordinality) as k
            from unnest(novas) with ordinality as u) x;
  insert into dbo.fatura (cod_grupoempresa, numero_fat, letra, sig_banco, cod_cnpj_cpf, data_emissao,
                          data_vencimento, tot_bruto, desconto, tot_liquido, credito_fin, tot_liquido_fin,
                          observacao, status_pcbi, ocorrencia, data_acao_incluir, contra_apresentacao,
                          usuario_inclusao, num_prefat_dhl, pre_fatura, id_cc_fat, id_oc, desconto_digitado)
  select grupo, numeros[u.ordinality], upper(u.letra), btrim(u.sig_banco), btrim(u.cod_cnpj_cpf),
         coalesce(u.data_emissao, localtimestamp(0)), u.data_vencimento,
         v.bruto, v.desconto, v.bruto - v.desconto, v.credito, v.bruto - v.desconto - v.credito,
         u.observacao, 'P', u.ocorrencia, coalesce(u.data_acao_incluir, localtimestamp(0)),
         coalesce(nullif(u.contra_apresentacao, ''), 'N'), quem, u.num_prefat_dhl,
         coalesce(nullif(u.pre_fatura, ''), 'N'), u.id_cc_fat, u.id_oc, nullif(v.desconto, 0)
    from unnest(novas) with ordinality as u
   cross join lateral (select coalesce(u.tot_bruto, 0) as bruto, coalesce(u.desconto, 0) as desconto,
                              coalesce(u.credito_fin, 0) as credito) v
   order by u.ordinality;
  return numeros;
end;
$$;

-- Record procedure of the invoice header. tipo "I" creates (numbered from the group's counter
-- when no number is given), "A" changes, "E" is always refused (an invoice is cancelled, never
-- deleted). Refusals come back in ret_msg with nothing written. A cancellation (status "C")
-- needs the authorising person and the occurrence text, and takes the invoice's NDs off it so
-- that they can be invoiced again. While the invoice has NDs its gross total is theirs. The
-- receiver's name, when given, records who received the invoice (kept otherwise).
create function dbo.stored_iae_fatura(
  tipo varchar(1), numero_fat integer, letra varchar(1), sig_banco varchar(2), cod_cnpj_cpf varchar(14),
  data_vencimento timestamp, data_emissao timestamp, tot_bruto numeric(19,4), desconto numeric(19,4),
  tot_liquido numeric(19,4), credito_fin numeric(19,4), tot_liquido_fin numeric(19,4),
  observacao varchar(1500), status_pcbi varchar(1), cancelar_usuario varchar(10),
  cancelar_autorizado varchar(30), cancelar_refaturado_num integer, ocorrencia varchar(600),
  data_prorrogadas varchar(150), data_acao_cancelar timestamp, data_acao_incluir timestamp,
  data_acao_alterar timestamp, data_acao_prorrogar timestamp, data_acao_baixa timestamp,
  data_acao_inadimplencia timestamp, baixa_usuario varchar(10), inadimplencia_usuario varchar(10),
  contra_apresentacao varchar(1), data_acao_recebido timestamp, cod_grupoempresa integer,
  num_prefat_dhl integer, out retornanum integer, out retornagrupo integer, pre_fatura varchar(1),
  out especifica_cliente_fatura varchar(255), out retornasigla varchar(3), data_recebida timestamp,
  id_cc_fat integer, id_oc integer, out ret_msg varchar(255), recebedor_nome varchar(30) default null)
language plpgsql as $$
declare
  grupo integer := coalesce(stored_iae_fatura.cod_grupoempresa, 1);
  numero integer := stored_iae_fatura.numero_fat;
  usuario varchar(10) := left(dbo.getusuariosessao(), 10);
  cliente varchar(14) := btrim(stored_iae_fatura.cod_cnpj_cpf);
  atual dbo.fatura;
  nova dbo.fatura;
  tem_itens boolean;
  bruto numeric(19,4) := coalesce(stored_iae_fatura.tot_bruto, 0);
  descontado numeric(19,4) := coalesce(stored_iae_fatura.desconto, 0);
  credito numeric(19,4) := coalesce(stored_iae_fatura.credito_fin, 0);
  -- A value longer than its field is refused even where it is not written (the users of the
  -- actions are the session's): the assignments raise the text-too-long error.
  banco_informado varchar(2);
  usuario_informado varchar(10);
begin
  ret_msg := null;
  banco_informado := stored_iae_fatura.sig_banco;
  usuario_informado := stored_iae_fatura.baixa_usuario;
  usuario_informado := stored_iae_fatura.cancelar_usuario;
  usuario_informado := stored_iae_fatura.inadimplencia_usuario;
  if tipo = 'E' then
    ret_msg := 'Não é possível Excluir. Permitido apenas Cancelar esta Fatura.';
    return;
  end if;
  if tipo not in ('I', 'A') then
    raise exception 'Ação inválida: %.', tipo;
  end if;
  ret_msg := dbo.recusa_cabecalho_fatura(letra, sig_banco, cliente);
  if ret_msg is not null then
    return;
  end if;
  if status_pcbi = 'C' and (coalesce(btrim(cancelar_autorizado), '') = '' or coalesce(btrim(ocorrencia), '') = '') then
    ret_msg := 'Informe a pessoa que autorizou o cancelamento e as observações.';
    return;
  end if;

  if tipo = 'I' then
    if numero is not null and exists (select 1 from dbo.fatura f where f.cod_grupoempresa = grupo and f.numero_fat = numero) then
      ret_msg := 'Fatura já existe';
      return;
    end if;
    nova.numero_fat := numero;
    nova.letra := letra;
    nova.sig_banco := sig_banco;
    nova.cod_cnpj_cpf := cliente;
    nova.data_emissao := stored_iae_fatura.data_emissao;
    nova.data_vencimento := stored_iae_fatura.data_vencimento;
    nova.tot_bruto := bruto;
    nova.desconto := descontado;
    nova.credito_fin := credito;
    nova.observacao := stored_iae_fatura.observacao;
    nova.ocorrencia := stored_iae_fatura.ocorrencia;
    nova.data_acao_incluir := stored_iae_fatura.data_acao_incluir;
    nova.contra_apresentacao := stored_iae_fatura.contra_apresentacao;
    nova.num_prefat_dhl := stored_iae_fatura.num_prefat_dhl;
    nova.pre_fatura := stored_iae_fatura.pre_fatura;
    nova.id_cc_fat := stored_iae_fatura.id_cc_fat;
    nova.id_oc := stored_iae_fatura.id_oc;
    numero := (dbo.inclui_faturas(grupo, array[nova]))[1];
  else
    select * into atual from dbo.fatura f where f.cod_grupoempresa = grupo and f.numero_fat = numero for update;
    if not found then
      ret_msg := 'Fatura não cadastrada.';
      return;
    end if;
    if atual.status_pcbi in ('B', 'I') then
      ret_msg := 'A Fatura está Baixada. Não será permitido Alterar.';
      return;
    end if;
    -- Cancelled is final: its NDs were freed and may be on another invoice already. Only the
    -- cancellation's own texts may still be completed; keys, dates and values stay as they were.
    if atual.status_pcbi = 'C' then
      if coalesce(nullif(stored_iae_fatura.status_pcbi, ''), 'C') <> 'C' then
        ret_msg := 'A Fatura está Cancelada. Uma fatura cancelada não volta a Pendente.';
        return;
      end if;
      update dbo.fatura f
         set cancelar_autorizado = coalesce(nullif(btrim(stored_iae_fatura.cancelar_autorizado), ''), f.cancelar_autorizado),
             cancelar_refaturado_num = stored_iae_fatura.cancelar_refaturado_num,
             ocorrencia = coalesce(nullif(btrim(stored_iae_fatura.ocorrencia), ''), f.ocorrencia),
             observacao = stored_iae_fatura.observacao,
             data_acao_alterar = localtimestamp(0), usuario_alteracao = usuario
       where f.cod_grupoempresa = grupo and f.numero_fat = numero;
      retornanum := numero;
      retornagrupo := grupo;
      select g.sigla into retornasigla from dbo.grupoempresa g where g.codigo = grupo;
      return;
    end if;
    tem_itens := exists (select 1 from dbo.faturaitem i where i.cod_grupoempresa_fat = grupo and i.num_fat = numero
                            and coalesce(i.status, '') <> 'C');
    if tem_itens then
      bruto := atual.tot_bruto;
    end if;
    update dbo.fatura f
       set letra = upper(stored_iae_fatura.letra), sig_banco = btrim(stored_iae_fatura.sig_banco), cod_cnpj_cpf = cliente,
           data_emissao = coalesce(stored_iae_fatura.data_emissao, f.data_emissao),
           data_vencimento = stored_iae_fatura.data_vencimento,
           tot_bruto = bruto, desconto = descontado, tot_liquido = bruto - descontado, credito_fin = credito,
           -- A discount changed by the clerk is his from now on; one left as it was keeps its origin.
           desconto_digitado = case when descontado is distinct from f.desconto then descontado else f.desconto_digitado end,
           tot_liquido_fin = bruto - descontado - credito,
           observacao = stored_iae_fatura.observacao,
           status_pcbi = coalesce(nullif(stored_iae_fatura.status_pcbi, ''), f.status_pcbi),
           cancelar_usuario = case when stored_iae_fatura.status_pcbi = 'C' then coalesce(f.cancelar_usuario, usuario) end,
           cancelar_autorizado = stored_iae_fatura.cancelar_autorizado,
           cancelar_refaturado_num = stored_iae_fatura.cancelar_refaturado_num,
           ocorrencia = stored_iae_fatura.ocorrencia,
           data_prorrogadas = stored_iae_fatura.data_prorrogadas,
           data_acao_cancelar = case when stored_iae_fatura.status_pcbi = 'C'
                                     then coalesce(f.data_acao_cancelar, stored_iae_fatura.data_acao_cancelar, localtimestamp(0)) end,
           data_acao_alterar = localtimestamp(0),
           data_acao_prorrogar = coalesce(stored_iae_fatura.data_acao_prorrogar, f.data_acao_prorrogar),
           contra_apresentacao = coalesce(nullif(stored_iae_fatura.contra_apresentacao, ''), f.contra_apresentacao),
           usuario_alteracao = usuario,
           pre_fatura = coalesce(nullif(stored_iae_fatura.pre_fatura, ''), f.pre_fatura),
           data_recebida = stored_iae_fatura.data_recebida,
           recebedor_nome = coalesce(stored_iae_fatura.recebedor_nome, f.recebedor_nome),
           id_cc_fat = stored_iae_fatura.id_cc_fat, id_oc = stored_iae_fatura.id_oc
     where f.cod_grupoempresa = grupo and f.numero_fat = numero;
    if stored_iae_fatura.status_pcbi = 'C' and atual.status_pcbi <> 'C' then
      update dbo.faturaitem i set status = 'C'
       where i.cod_grupoempresa_fat = grupo and i.num_fat = numero and coalesce(i.status, '') <> 'C';
      update dbo.nota_despacho nd set ext_cod_fatura = null
       where nd.ext_cod_fatura = numero and nd.cod_grupoempresa_fat = grupo;
    end if;
  end if;

  retornanum := numero;
  retornagrupo := grupo;
  select g.sigla into retornasigla from dbo.grupoempresa g where g.codigo = grupo;
  especifica_cliente_fatura := dbo.especificacao_cliente_fatura(cliente);
end;
$$;

-- The number of NDs an invoice bills (items whose status is not "C").
create function dbo.stored_iae_fatura_maxnd(num_fat integer, cod_grupoempresa integer, out retornamaxcod integer)
language sql stable as $$
  select count(*)::integer from dbo.faturaitem i
   where i.num_fat = stored_iae_fatura_maxnd.num_fat and i.cod_grupoempresa_fat = stored_iae_fatura_maxnd.cod_grupoempresa
     and coalesce(i.status, '') <> 'C'
$$;

-- Releases an invoice blocked for duplicated NFs or NDs, with the reason. The releasing user is
-- the one logged on this session (the `usuario` argument is kept for the caller's signature).
create function dbo.stored_liberar_fatura(numero_fat integer, cod_grupoempresa integer, usuario varchar(10),
                                          data timestamp, motivo varchar(500))
returns void
language plpgsql as $$
begin
  if coalesce(btrim(motivo), '') = '' then
    raise exception 'Informe o motivo da liberação.';
  end if;
  update dbo.fatura f
     set liberada = 'S', usuario_liberacao = left(dbo.getusuariosessao(), 10),
         data_liberacao = coalesce(stored_liberar_fatura.data, localtimestamp(0)), motivo_liberacao = btrim(motivo)
   where f.numero_fat = stored_liberar_fatura.numero_fat and f.cod_grupoempresa = stored_liberar_fatura.cod_grupoempresa
     and f.liberada = 'N';
  if not found then
    raise exception 'Fatura % não está bloqueada.', numero_fat;
  end if;
end;
$$;

-- Recomputes the automatic ND discounts of a pending invoice from its payer's discount
-- (desconto_automatico_cliente, by CNPJ root) and then the invoice totals. Invoices that are
-- cancelled, settled or protested are left as they are.
create function dbo.stored_consiste_desconto_automatico_fatura(cod_grupoempresa integer, numero_fat integer)
returns void
language plpgsql as $$
declare
  fatura dbo.fatura;
  regra dbo.desconto_automatico_cliente;
begin
  select * into fatura from dbo.fatura f
   where f.cod_grupoempresa = stored_consiste_desconto_automatico_fatura.cod_grupoempresa
     and f.numero_fat = stored_consiste_desconto_automatico_fatura.numero_fat;
  if not found or fatura.status_pcbi <> 'P' then
    return;
  end if;
  select * into regra from dbo.desconto_automatico_cliente d where d.cod_cnpj_cpf = left(fatura.cod_cnpj_cpf, 8);
  update dbo.faturaitem i
     set vl_desconto_automatico = case when regra.percentual is null then null
                                       else round(coalesce(nd.valor_tot_frete_nd, 0) * regra.percentual / 100, 2) end,
         ds_motivodesconto = regra.ds_motivo
    from dbo.nota_despacho nd
   where nd.cod_grupoempresa = i.cod_grupoempresa and nd.numero_nd = i.num_nd
     and i.cod_grupoempresa_fat = fatura.cod_grupoempresa and i.num_fat = fatura.numero_fat
     and coalesce(i.status, '') <> 'C'
     and i.vl_desconto_automatico is distinct from
         case when regra.percentual is null then null
              else round(coalesce(nd.valor_tot_frete_nd, 0) * regra.percentual / 100, 2) end;
  perform dbo.recalcula_totais_fatura(fatura.cod_grupoempresa, fatura.numero_fat);
end;
$$;

-- The address of a client's page of complementary invoice information: its page of particular
-- instructions when it asks for them on invoices, else none.
create function dbo.especificacao_cliente_fatura(cnpj varchar)
returns varchar(255)
language sql stable as $$
  select case when c.especifica_cliente_fatura then nullif(btrim(c.especifica_cliente), '') end::varchar(255)
    from dbo.cliente c where c.codigo_cnpj_cpf = $1
$$;

-- The company-group sigla of an invoice and the address of its client's page of complementary
-- invoice information (empty when the client asks for none). One row, also for an invoice that
-- does not exist (no sigla, no address).
create function dbo.stored_pesquisa_fatura_especificacao_cliente(cod_grupoempresa integer, numero_fat integer)
returns table (sig_grupo varchar(3), especifica_cliente_fatura varchar(255))
language sql stable as $$
  select (select g.sigla from dbo.grupoempresa g where g.codigo = $1)::varchar(3),
         coalesce((select dbo.especificacao_cliente_fatura(f.cod_cnpj_cpf)
                     from dbo.fatura f where f.cod_grupoempresa = $1 and f.numero_fat = $2), '')::varchar(255)
$$;
