#pragma once
// System helpers of the utility class: starting programs and waiting, pauses, and facts
// about the machine (memory, operating system, processor, disk space).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

class QProcess;

namespace utilix::system {

// Starts a command line and waits for it to end, processing the caller's events:
// 0 = it ended, -1 = TimeOut seconds passed first (negative: no limit; 0: look once),
// otherwise the runtime error that stopped it (53 no such program, 70 not executable).
// The command line is split into program and arguments the way a shell would, but no
// shell runs it. A program that outlives the time-out keeps running. WindowStyle cannot
// be imposed on another program's windows here; it is accepted and ignored.
int32_t StartProgramAndWait(const QString& PathName, int32_t WindowStyle = 1, int32_t TimeOut = 60);

// Starts program (a path, or a name looked up on PATH) with arguments, without a shell.
// Raises 53 when there is no such program and 70 when it cannot be executed. The
// process shares the caller's output, reads nothing, and keeps running when the caller
// ends; the returned object belongs to the caller until handed to releaseWhenFinished.
QProcess* startProgram(const QString& program, const QStringList& arguments = {});
// Lets the process object delete itself once the program has ended (reaping it).
void releaseWhenFinished(QProcess* process);

// Waits Pause seconds while processing events (0: at once; negative: one round).
void getPause(float Pause);
// Blocks the thread for MilSec milliseconds without processing events; negative is 0.
void StopApp(int32_t MilSec);

// The memory figures in bytes, as the old memory-status structure had them.
struct MemoryStatus {
    double length = 32;    // the size of that structure
    double memoryLoad = 0; // percent in use
    double totalPhys = 0;
    double availPhys = 0;
    double totalPageFile = 0; // physical memory plus swap
    double availPageFile = 0;
    double totalVirtual = 0; // the process's address-space limit
    double availVirtual = 0;
};
// From the texts of /proc/meminfo and /proc/self/status and the address-space limit.
MemoryStatus memoryStatusFrom(const QByteArray& meminfo, const QByteArray& selfStatus, double addressSpace);
// Figure MemID (1 to 8, the order of the fields above) divided by 1024; 0 for others.
double memoryFigure(const MemoryStatus& status, int32_t MemID);
double getMemInf(int32_t MemID);

// "Windows 32s ", "Windows 95 ", "Windows NT " for the old platforms, "Linux " for this
// one (PlatformLinux), "" for others.
QString platformName(int32_t platformId);
// "Linux v6.1.0" for the kernel release "6.1.0-28-amd64"; "" when it has no version.
QString systemVerFromRelease(const QString& release);
QString getSystemVer(); // "" when the system cannot say
int32_t getSystemID();  // PlatformLinux; 0 when the system cannot say
int32_t getPlatForm();

// The old processor-type code of a machine name (i686 -> 586); 0 when it had none.
int32_t processorCode(const QString& machine);
// "Intel 386", "Intel 486", "Intel Pentium", "MIPS R4000", "DEC Alpha 21064", else "(unknown)".
QString processorName(int32_t code);
QString getProcessorType();

// Space on the file system holding Dir1: KindOfSpace 1 the total, 2 the free bytes,
// otherwise the bytes available to this user; in megabytes to one decimal when MB is
// set. 0 for a Dir1 of at most one character (so "/" gives 0) and for a folder that
// does not exist.
double getDiscSpace(const QString& Dir1, int32_t KindOfSpace, bool MB = true);
// Bytes as megabytes (1048576 bytes), rounded to one decimal place.
double megabytes(double bytes);

} // namespace utilix::system
