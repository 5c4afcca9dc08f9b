-- The carrier invoice header's record procedure.

-- Saves a carrier invoice header: "I" a new one (the carrier must exist, the key be free), "A" a
-- change, "E" a deletion, refused for a paid invoice and for one that still has items. The
-- total of the items is the sum of their values, whatever the caller passes; the inclusion and
-- change stamps, and the stamps of the extended due date and of the analysis status (set when
-- that value changes, kept while it does not), take the bound user and the server's clock. The
-- saved key comes back in retornasig / retornafatura.
create function dbo.stored_iae_faturacia(
  tipo varchar(1), sig_transportadora varchar(3), fatura varchar(20), vencimento_fat timestamp,
  inout retornasig varchar(3), inout retornafatura varchar(20), total_fat_cia numeric(19,4), status varchar(1),
  vl_comissao numeric(19,4), vl_ir numeric(19,4), vl_despesas_postagem numeric(19,4), valor_original numeric(19,4),
  vencimento_prorrogado timestamp, vencimento_prorrogado_usuario varchar(15), vencimento_prorrogado_data timestamp,
  usuario_analista varchar(15), provisao boolean, provisao_usuario varchar(15), provisao_data timestamp,
  status_analise_fatura varchar(1))
language plpgsql as $$
declare
  transp varchar(3) := upper(btrim(sig_transportadora));
  numero varchar(20) := upper(btrim(fatura));
  atual dbo.faturacia;
  usuario varchar(15) := left(dbo.getusuariosessao(), 15);
  prorrogou boolean;
  total numeric(19,4);
begin
  if tipo not in ('I', 'A', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if coalesce(transp, '') = '' or coalesce(numero, '') = '' then
    raise exception 'Informe a transportadora e a fatura.';
  end if;
  select f.* into atual from dbo.faturacia f where f.sig_transportadora = transp and f.fatura = numero for update;
  retornasig := transp;
  retornafatura := numero;
  if tipo = 'I' then
    if atual.fatura is not null then
      raise exception 'Fatura % da transportadora % já cadastrada.', numero, transp;
    end if;
    if not exists (select 1 from dbo.transportadora t where t.sigla = transp) then
      raise exception 'Transportadora não Existe.';
    end if;
    insert into dbo.faturacia
      (sig_transportadora, fatura, vencimento_fat, total_fat_cia, status, vl_comissao, vl_ir, vl_despesas_postagem,
       valor_original, vencimento_prorrogado, vencimento_prorrogado_usuario, vencimento_prorrogado_data,
       usuario_analista, provisao, provisao_usuario, provisao_data, status_analise_fatura,
       status_analise_fatura_usuario, status_analise_fatura_data, dh_inclusao, usua_inclusao)
    values (transp, numero, vencimento_fat, 0, coalesce(status, 'L'), vl_comissao, vl_ir, vl_despesas_postagem,
            valor_original, vencimento_prorrogado,
            case when vencimento_prorrogado is not null then dbo.usuario_carimbo(vencimento_prorrogado_usuario) end,
            case when vencimento_prorrogado is not null then localtimestamp end,
            nullif(btrim(usuario_analista), ''), coalesce(provisao, false), provisao_usuario, provisao_data,
            coalesce(status_analise_fatura, 'X'), usuario, localtimestamp, localtimestamp, usuario);
    return;
  end if;
  if atual.fatura is null then
    raise exception 'Fatura % da transportadora % não cadastrada.', numero, transp;
  end if;
  if tipo = 'E' then
    if atual.status = 'P' then
      raise exception 'Fatura % está paga: não pode ser excluída.', numero;
    end if;
    if exists (select 1 from dbo.faturaciaitem i where i.sig_transportadora = transp and i.fatura = numero) then
      raise exception 'Fatura % possui AWBs / CTRCs: exclua os itens antes da fatura.', numero;
    end if;
    delete from dbo.faturacia f where f.sig_transportadora = transp and f.fatura = numero;
    return;
  end if;
  select coalesce(sum(i.valor), 0) into total from dbo.faturaciaitem i where i.sig_transportadora = transp and i.fatura = numero;
  prorrogou := stored_iae_faturacia.vencimento_prorrogado is distinct from atual.vencimento_prorrogado;
  update dbo.faturacia f
     set vencimento_fat = stored_iae_faturacia.vencimento_fat,
         total_fat_cia = total,
         status = coalesce(stored_iae_faturacia.status, f.status),
         vl_comissao = stored_iae_faturacia.vl_comissao,
         vl_ir = stored_iae_faturacia.vl_ir,
         vl_despesas_postagem = stored_iae_faturacia.vl_despesas_postagem,
         valor_original = stored_iae_faturacia.valor_original,
         vencimento_prorrogado = stored_iae_faturacia.vencimento_prorrogado,
         vencimento_prorrogado_usuario = case when stored_iae_faturacia.vencimento_prorrogado is null then null
                                              when prorrogou
                                              then dbo.usuario_carimbo(stored_iae_faturacia.vencimento_prorrogado_usuario)
                                              else f.vencimento_prorrogado_usuario end,
         vencimento_prorrogado_data = case when stored_iae_faturacia.vencimento_prorrogado is null then null
                                           when prorrogou then localtimestamp else f.vencimento_prorrogado_data end,
         usuario_analista = nullif(btrim(stored_iae_faturacia.usuario_analista), ''),
         provisao = coalesce(stored_iae_faturacia.provisao, false),
         provisao_usuario = stored_iae_faturacia.provisao_usuario,
         provisao_data = stored_iae_faturacia.provisao_data,
         status_analise_fatura = coalesce(stored_iae_faturacia.status_analise_fatura, f.status_analise_fatura),
         status_analise_fatura_usuario = case when stored_iae_faturacia.status_analise_fatura is distinct from f.status_analise_fatura
                                              then usuario else f.status_analise_fatura_usuario end,
         status_analise_fatura_data = case when stored_iae_faturacia.status_analise_fatura is distinct from f.status_analise_fatura
                                           then localtimestamp else f.status_analise_fatura_data end,
         dh_alteracao = localtimestamp,
         usua_alteracao = usuario
   where f.sig_transportadora = transp and f.fatura = numero;
  perform dbo.faturacia_atualiza_totais(transp, numero);
end;
$$;
