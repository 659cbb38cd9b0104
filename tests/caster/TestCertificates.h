// Certificates for TLS casters on loopback, made by openssl in a temporary folder: a test
// authority and the leaf certificates it signs (one for localhost and 127.0.0.1, one for
// another name, one long expired), and a self-signed certificate for localhost that no
// authority vouches for. Fingerprints are read back with openssl, not with the bench's code.
#pragma once

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>

#include <string>

// Runs the openssl command line while the object is being constructed, filling a temporary folder
// with a configuration file, keys and certificates that the accessors later load by file name. The
// steps run in a fixed order and stop at the first failure, which leaves its text in a shared
// problem string, so a test checks the outcome before asking for a leaf. The folder is deleted
// with the object, so the object must outlive every load from it.
class TestCertificates {
public:
    // Called from the body, not an initializer, because make() uses folder_ and problem_, and
    // problem_ is declared after made_ and would not be constructed yet.
    TestCertificates() { made_ = make(); }

    // False with what went wrong when openssl could not make them.
    bool made() const { return made_; }
    // A later fingerprint() that fails also writes here, and a success does not clear the text.
    const std::string& problem() const { return problem_; }

    // The leaves by name: "good", "wrong-name", "expired", "self-signed".
    QSslConfiguration serverConfiguration(const QString& leaf) const {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificate(leaf));
        QFile keyFile(folder_.filePath(leaf + QStringLiteral(".key")));
        keyFile.open(QIODevice::ReadOnly);
        // The algorithm must match the key type request() generates; QSslKey gives a null key when
        // told the wrong one.
        configuration.setPrivateKey(QSslKey(&keyFile, QSsl::Ec));
        // The server asks the client for no certificate; the client's check of the server is
        // unaffected.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        return configuration;
    }

    QSslCertificate certificate(const QString& name) const {
        // fromPath gives an empty list for a missing or unreadable file, so the caller then gets a
        // null certificate.
        const auto found = QSslCertificate::fromPath(folder_.filePath(name + QStringLiteral(".pem")));
        return found.isEmpty() ? QSslCertificate() : found.front();
    }

    // The test authority joins the system's for every TLS connection this process makes later.
    void trustAuthority() const {
        // This is a copy, so the added authority counts only once it is set back as the default.
        // Nothing here takes it out again, so tests that need an untrusted authority must run
        // before this call or in another process.
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificate(certificate(QStringLiteral("authority")));
        QSslConfiguration::setDefaultConfiguration(configuration);
    }

    // The leaf's SHA-256 fingerprint as openssl prints it ("AB:CD:..."), empty on failure.
    std::string fingerprint(const QString& leaf) const {
        QString output;
        // The bare file name works because openssl() runs inside the folder.
        if (!openssl({QStringLiteral("x509"), QStringLiteral("-in"), leaf + QStringLiteral(".pem"),
                      QStringLiteral("-noout"), QStringLiteral("-fingerprint"), QStringLiteral("-sha256")},
                     {}, &output))
            return {};
        // The output looks like "sha256 Fingerprint=AB:CD:..." with a line end: the part after the
        // equals sign is kept and trimmed.
        const qsizetype equals = output.indexOf('=');
        return equals < 0 ? std::string() : output.mid(equals + 1).trimmed().toStdString();
    }

private:
    bool make() {
        if (!folder_.isValid()) return fail("no temporary folder");
        QFile config(folder_.filePath(QStringLiteral("openssl.cnf")));
        if (!config.open(QIODevice::WriteOnly)) return fail("cannot write openssl.cnf");
        // The leaf section takes its alternative names from the environment variable SAN, which
        // lets one file serve leaves with different names. The CN here gives way to the -subj of
        // each request.
        config.write(
            "[ req ]\ndistinguished_name = dn\nprompt = no\n[ dn ]\nCN = unused\n"
            "[ authority ]\nbasicConstraints = critical,CA:TRUE\nkeyUsage = critical,keyCertSign,cRLSign\n"
            "subjectKeyIdentifier = hash\n"
            "[ leaf ]\nbasicConstraints = CA:FALSE\nkeyUsage = critical,digitalSignature,keyEncipherment\n"
            "extendedKeyUsage = serverAuth\nsubjectAltName = $ENV::SAN\n"
            "[ ca ]\ndefault_ca = lab\n[ lab ]\ndatabase = index.txt\nnew_certs_dir = .\nserial = serial\n"
            "default_md = sha256\npolicy = anything\nunique_subject = no\n[ anything ]\ncommonName = supplied\n");
        // Closing flushes the text to disk before the openssl processes read it.
        config.close();
        // "openssl ca" needs its database to exist, even empty; opening for writing creates it.
        QFile(folder_.filePath(QStringLiteral("index.txt"))).open(QIODevice::WriteOnly);
        QFile serial(folder_.filePath(QStringLiteral("serial")));
        serial.open(QIODevice::WriteOnly);
        serial.write("01\n");
        serial.close();

        const QString localhost = QStringLiteral("DNS:localhost,IP:127.0.0.1");
        // The authority comes first because the later signing steps read its .pem and .key. The
        // expired leaf takes two steps: -days counts from now, so an empty option list makes only
        // expired.csr, and "openssl ca" then signs it with explicit dates in the past.
        return request(QStringLiteral("authority"), QStringLiteral("/CN=Bench Test Authority"), localhost,
                       {QStringLiteral("-x509"), QStringLiteral("-days"), QStringLiteral("2"),
                        QStringLiteral("-extensions"), QStringLiteral("authority")}) &&
               request(QStringLiteral("good"), QStringLiteral("/CN=localhost"), localhost, signedLeaf()) &&
               request(QStringLiteral("wrong-name"), QStringLiteral("/CN=other.example"),
                       QStringLiteral("DNS:other.example"), signedLeaf()) &&
               request(QStringLiteral("self-signed"), QStringLiteral("/CN=localhost"), localhost,
                       {QStringLiteral("-x509"), QStringLiteral("-days"), QStringLiteral("2"),
                        QStringLiteral("-extensions"), QStringLiteral("leaf")}) &&
               request(QStringLiteral("expired"), QStringLiteral("/CN=localhost"), localhost, {}) &&
               openssl({QStringLiteral("ca"), QStringLiteral("-config"), QStringLiteral("openssl.cnf"),
                        QStringLiteral("-batch"), QStringLiteral("-notext"), QStringLiteral("-cert"),
                        QStringLiteral("authority.pem"), QStringLiteral("-keyfile"), QStringLiteral("authority.key"),
                        QStringLiteral("-in"), QStringLiteral("expired.csr"), QStringLiteral("-out"),
                        QStringLiteral("expired.pem"), QStringLiteral("-startdate"), QStringLiteral("20200101000000Z"),
                        QStringLiteral("-enddate"), QStringLiteral("20200201000000Z"), QStringLiteral("-extensions"),
                        QStringLiteral("leaf")},
                       localhost);
    }

    // With -CA and -CAkey the authority signs the new certificate; the self-signed leaf leaves
    // them out and is signed by its own key.
    static QStringList signedLeaf() {
        return {QStringLiteral("-x509"),         QStringLiteral("-days"),         QStringLiteral("2"),
                QStringLiteral("-CA"),           QStringLiteral("authority.pem"), QStringLiteral("-CAkey"),
                QStringLiteral("authority.key"), QStringLiteral("-extensions"),   QStringLiteral("leaf")};
    }

    // A new EC key `name`.key and, with `extra`, a certificate `name`.pem (or a request
    // `name`.csr without -x509).
    bool request(const QString& name, const QString& subject, const QString& san, const QStringList& extra) {
        // Picks the output's extension: "good" with -x509 gives good.pem, "expired" without it
        // gives expired.csr.
        const bool certificate = extra.contains(QStringLiteral("-x509"));
        // -nodes leaves the key unencrypted, so openssl asks for no passphrase and QSslKey needs
        // none.
        QStringList arguments = {QStringLiteral("req"),
                                 QStringLiteral("-config"),
                                 QStringLiteral("openssl.cnf"),
                                 QStringLiteral("-new"),
                                 QStringLiteral("-newkey"),
                                 QStringLiteral("ec"),
                                 QStringLiteral("-pkeyopt"),
                                 QStringLiteral("ec_paramgen_curve:prime256v1"),
                                 QStringLiteral("-nodes"),
                                 QStringLiteral("-keyout"),
                                 name + QStringLiteral(".key"),
                                 QStringLiteral("-out"),
                                 name + (certificate ? QStringLiteral(".pem") : QStringLiteral(".csr")),
                                 QStringLiteral("-subj"),
                                 subject};
        return openssl(arguments + extra, san);
    }

    // Runs one command in the folder and waits for it; output is filled only on success.
    bool openssl(const QStringList& arguments, const QString& san, QString* output = nullptr) const {
        QProcess process;
        process.setWorkingDirectory(folder_.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Expanding $ENV::SAN fails when the variable is undefined, so it is given a value even
        // when the caller has none.
        environment.insert(QStringLiteral("SAN"), san.isEmpty() ? QStringLiteral("DNS:localhost") : san);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("openssl"), arguments);
        // The wait also returns false when openssl cannot be started; problem_ then holds the
        // command with little or nothing after it.
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            problem_ =
                "openssl " + arguments.join(' ').toStdString() + ": " + process.readAllStandardError().toStdString();
            return false;
        }
        if (output) *output = QString::fromUtf8(process.readAllStandardOutput());
        return true;
    }

    bool fail(std::string why) {
        problem_ = std::move(why);
        return false;
    }

    QTemporaryDir folder_;
    bool made_ = false;
    // Mutable because the const fingerprint() reports its failures through openssl() too.
    mutable std::string problem_;
};
